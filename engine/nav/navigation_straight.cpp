// The browser build's fallback navigation, for a page whose Recast/Detour module did not
// load (navigation_web.cpp says so in the log when the system is made): no mesh at all,
// every point counts as walkable, a path is the straight segment, and agents walk straight
// at their destination with their speed, acceleration and stopping distance, but with no
// avoidance and no walls.

#include <algorithm>
#include <cmath>

#include "engine/nav/navigation_web.h"

namespace nf {

int NavigationSystem::Impl::index_of(const NavMeshAgent& a) const {
    auto it = std::find(agents.begin(), agents.end(), &a);
    return it == agents.end() ? -1 : static_cast<int>(it - agents.begin());
}

void NavigationSystem::Impl::straight_update(float step) {
    for (std::size_t i = 0; i < agents.size(); ++i) {
        NavMeshAgent& a = *agents[i];
        glm::vec3& v = velocity[i];
        Transform& t = a.transform();
        glm::vec3 wanted(0.0f);
        if (a.m_has_destination && !a.m_stopped_at_goal && a.speed > 0.0f) {
            glm::vec3 to = a.m_destination - t.position();
            to.y = 0.0f;
            const float left = glm::length(to);
            if (left <= std::max(a.stopping_distance, 0.05f)) {
                a.m_stopped_at_goal = a.stopping_distance > 0.0f;
            } else {
                // Brakes over the distance it needs at its acceleration, as the crowd does.
                const float brake = std::sqrt(2.0f * std::max(a.acceleration, 0.1f) * left);
                wanted = to / left * std::min(a.speed, brake);
            }
        }
        if (a.speed <= 0.0f) {
            v = glm::vec3(0.0f);
            continue;
        }
        const glm::vec3 dv = wanted - v;
        const float most = a.acceleration * step;
        v += glm::length(dv) > most ? dv / glm::length(dv) * most : dv;
        t.set_position(t.position() + v * step);
        const glm::vec2 flat{v.x, v.z};
        if (a.update_rotation && glm::length(flat) > 0.1f) {
            const glm::vec3 f = t.forward();
            const float current = glm::degrees(std::atan2(f.x, f.z));
            const float heading = glm::degrees(std::atan2(flat.x, flat.y));
            const float turn = std::clamp(std::remainder(heading - current, 360.0f), -a.angular_speed * step,
                                          a.angular_speed * step);
            t.set_rotation(glm::angleAxis(glm::radians(current + turn), glm::vec3(0, 1, 0)));
        }
    }
}

float NavigationSystem::Impl::straight_remaining(const NavMeshAgent& a) const {
    if (!a.m_has_destination) return 0.0f;
    glm::vec3 to = a.m_destination - const_cast<NavMeshAgent&>(a).transform().position();
    to.y = 0.0f;
    return glm::length(to);
}

}  // namespace nf
