#pragma once
// toy_wobble: the boss toy's own give, on the child that holds its drawing. The game
// tilts and flings the boss's root; this reads how far the root is turned from facing
// the player and answers with a squashy wobble when a hit tilts it, and a spin when the
// knock-out flips it over. It only draws: the root, its tweens and timings are the game's.

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace boss {

class toy_wobble final : public nf::Component {
public:
    NF_CLONEABLE(toy_wobble)
    glm::vec3 facing{0.0f, 180.0f, 0.0f};  // the root's rest rotation (Euler degrees)
    float hit_degrees = 5.0f;        // a tilt past this from rest is a hit
    float knocked_degrees = 45.0f;   // past this, the knock-out
    float wobble_seconds = 0.7f;
    float spin_speed = 900.0f;       // degrees per second as the knock-out begins

    void late_update() override;

    bool wobbling() const { return m_wobble_left > 0.0f; }
    bool spinning() const { return m_spin; }

private:
    bool m_tilted = false;
    bool m_spin = false;
    float m_wobble_left = 0.0f;
    float m_spin_angle = 0.0f;
    float m_spin_time = 0.0f;
};

}  // namespace boss
