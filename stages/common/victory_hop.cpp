/*
 * Start fixes the ground point and both yaws, and update derives the pose from the age alone, so
 * no error builds up. By default 2.75 s holds five hops of 0.55 s, and the last update writes a
 * lift of 0 before removal.
 */
#include "stages/common/victory_hop.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/render/render.h"

namespace game {

void victory_hop::start() {
    m_ground = transform().position();
    m_from_yaw = transform().euler_angles().y;
    m_to_yaw = m_from_yaw;
    if (nf::Camera* cam = nf::Camera::main(engine())) {
        const glm::vec3 to = cam->transform().position() - m_ground;
        if (std::abs(to.x) + std::abs(to.z) > 1e-3f) m_to_yaw = glm::degrees(std::atan2(to.x, to.z));
    }
    // The short way round.
    float d = std::fmod(m_to_yaw - m_from_yaw + 540.0f, 360.0f) - 180.0f;
    // From yaw 350 to 10 the wrapped difference is 20, so the target becomes 370 and the turn
    // never sweeps back through 340 degrees.
    m_to_yaw = m_from_yaw + d;
}

void victory_hop::update() {
    m_age += static_cast<float>(engine().time().delta);
    const float turn = std::min(1.0f, m_age / turn_time);
    const float yaw = m_from_yaw + (m_to_yaw - m_from_yaw) * (1.0f - (1.0f - turn) * (1.0f - turn));
    const glm::vec3 e = transform().euler_angles();
    transform().set_euler_angles({e.x, yaw, e.z});
    const float phase = m_age / hop_period;
    const float lift = m_age < duration ? hop_height * std::abs(std::sin(phase * 3.14159265f)) : 0.0f;
    transform().set_position({m_ground.x, m_ground.y + lift, m_ground.z});
    if (m_age >= duration) engine().destroy(this);
}

}  // namespace game
