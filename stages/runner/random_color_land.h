#pragma once
// random_color_land: a scenery piece in a colour drawn from its list, on its first
// child's own material copy.

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace runner {

class random_color_land final : public nf::Component {
public:
    NF_CLONEABLE(random_color_land)
    std::vector<glm::vec4> list_color;

    void start() override;
};

}  // namespace runner
