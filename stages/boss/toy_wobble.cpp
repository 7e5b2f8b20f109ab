/*
 * Turns the angle between the parent's forward axis and its rest direction into scale and yaw on
 * this child, once a frame after the parent has been moved.
 */
#include "stages/boss/toy_wobble.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace boss {

void toy_wobble::late_update() {
    nf::GameObject* root = game_object().parent();
    if (!root) return;
    const float dt = static_cast<float>(engine().time().delta);
    const glm::vec3 rest = nf::quat_from_euler(facing) * glm::vec3(0, 0, 1);
    const glm::vec3 now = root->transform().rotation() * glm::vec3(0, 0, 1);
    // Rounding can push the dot product just past 1, where acos gives NaN; hence the clamp.
    const float tilt = glm::degrees(std::acos(std::clamp(glm::dot(rest, now), -1.0f, 1.0f)));

    if (tilt > knocked_degrees) m_spin = true;
    const bool tilted = tilt > hit_degrees;
    // Only the crossing starts a wobble, so a held tilt does not restart it each frame.
    if (tilted && !m_tilted && !m_spin) m_wobble_left = wobble_seconds;
    m_tilted = tilted;

    glm::vec3 scale(1.0f);
    if (m_wobble_left > 0.0f) {
        m_wobble_left = std::max(0.0f, m_wobble_left - dt);
        const float t = wobble_seconds - m_wobble_left;
        const float squash = 0.14f * std::exp(-5.0f * t) * std::sin(t * 28.0f);
        scale = {1.0f + squash, 1.0f - squash, 1.0f + squash};
    }
    if (m_spin) {
        m_spin_time += dt;
        // The speed decays with time: 900 degrees per second falls to about 200 after one second.
        m_spin_angle = std::fmod(m_spin_angle + spin_speed * std::exp(-1.5f * m_spin_time) * dt, 360.0f);
    }
    game_object().transform().set_local_scale(scale);
    game_object().transform().set_local_euler_angles({0.0f, m_spin_angle, 0.0f});
}

}  // namespace boss
