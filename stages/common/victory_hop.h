#pragma once
// victory_hop: a figure that has won celebrates on the spot until the panel comes: it
// turns to face the camera and hops, arms and all (the animator keeps its pose; the
// whole figure leaves the ground). Added at the finish; it removes itself at the end.

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace game {

class victory_hop final : public nf::Component {
public:
    float hop_height = 0.55f;   // world units
    float hop_period = 0.55f;   // seconds per hop
    float duration = 2.75f;     // seconds of celebration, a little under the win delay
    float turn_time = 0.5f;     // seconds to face the camera

    void start() override;
    void update() override;

private:
    glm::vec3 m_ground{0.0f};
    float m_from_yaw = 0.0f, m_to_yaw = 0.0f, m_age = 0.0f;
};

}  // namespace game
