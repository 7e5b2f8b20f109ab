#pragma once
// SmoothFollow: eases towards its target plus an offset, a fixed share of the gap per
// physics step.

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace fall {

class SmoothFollow final : public nf::Component {
public:
    nf::Handle<nf::GameObject> target;
    float smoothSpeed = 0.125f;  // share of the gap closed per physics step
    glm::vec3 offset{0.0f};

    void fixed_update() override;
};

}  // namespace fall
