#include "stages/common/corpse_rest.h"

#include <glm/geometric.hpp>

#include "engine/time/time.h"

namespace game {

void corpse_rest::arm() {
    m_since = 0.0;
    m_still = 0.0;
    m_rest = false;
    set_enabled(true);
}

bool corpse_rest::still() const {
    const float speed2 = rule.speed * rule.speed, turn2 = rule.turn * rule.turn;
    for (const auto& handle : bodies) {
        const nf::RigidBody* b = handle.get();
        if (!b || b->is_kinematic()) continue;
        const glm::vec3 v = b->velocity(), w = b->angular_velocity();
        if (glm::dot(v, v) >= speed2 || glm::dot(w, w) >= turn2) return false;
    }
    return true;
}

// Each fixed step, before the simulation step: the velocities are the last step's.
void corpse_rest::fixed_update() {
    const double dt = nf::Time::fixed_delta;
    m_since += dt;
    m_still = still() ? m_still + dt : 0.0;
    // A hair under the limits: counted in steps of 0.02 s, 0.3 s should be 15 of them.
    constexpr double slack = 1e-6;
    if (m_still + slack >= rule.still_for || m_since + slack >= rule.cap) lay_down();
}

void corpse_rest::lay_down() {
    // Held at the pose the last step wrote back: nothing moves when it switches.
    for (const auto& handle : bodies)
        if (auto* b = handle.get()) b->set_kinematic(true);
    m_rest = true;
    set_enabled(false);
}

}  // namespace game
