/*
 * Forwards an agent component's calls to the navigation system through m_link. Enabling adds the
 * agent to the system, while disabling, destroying or deleting it removes it. With a null link the
 * queries answer zero or false.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/engine.h"
#include "engine/nav/navigation.h"

namespace nf {

NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other),
      speed(other.speed),
      acceleration(other.acceleration),
      angular_speed(other.angular_speed),
      radius(other.radius),
      height(other.height),
      stopping_distance(other.stopping_distance),
      update_rotation(other.update_rotation),
      avoidance_quality(other.avoidance_quality),
      separation_weight(other.separation_weight) {}

NavMeshAgent::~NavMeshAgent() {
    // The system's destructor clears the links of its agents, so an agent that outlives it does
    // not call into it here.
    if (m_link.system) m_link.system->remove(*this);
}

void NavMeshAgent::on_enable() { engine().system<NavigationSystem>().add(*this); }
void NavMeshAgent::on_disable() {
    if (m_link.system) m_link.system->remove(*this);
}
void NavMeshAgent::on_destroy() {
    if (m_link.system) m_link.system->remove(*this);
}

bool NavMeshAgent::set_destination(const glm::vec3& target) {
    // Compared with the stored destination, not the last call: a target creeping 0.4 mm a call is
    // taken up on the third, at 1.2 mm.
    if (m_has_destination && glm::distance(target, m_destination) < 1e-3f) return true;
    if (!m_link.system) {
        engine().log().error("NavMeshAgent on {}: set_destination while it is disabled or inactive", name());
        return false;
    }
    const glm::vec3 old = m_destination;
    const bool had = m_has_destination;
    // request() is given only the agent, so the new target has to be stored first; a refusal puts
    // the old one back.
    m_destination = target;
    m_has_destination = true;
    m_requested = false;
    m_stopped_at_goal = false;
    if (!m_link.system->request(*this)) {
        m_destination = old;
        m_has_destination = had;
        return false;
    }
    return true;
}

void NavMeshAgent::reset_path() {
    m_has_destination = false;
    m_stopped_at_goal = false;
    if (m_link.system) m_link.system->stop(*this);
}

bool NavMeshAgent::warp(const glm::vec3& position) { return m_link.system && m_link.system->warp(*this, position); }

float NavMeshAgent::remaining_distance() const { return m_link.system ? m_link.system->remaining(*this) : 0.0f; }

glm::vec3 NavMeshAgent::velocity() const { return m_link.system ? m_link.system->agent_velocity(*this) : glm::vec3(0.0f); }

bool NavMeshAgent::is_on_navmesh() const { return m_link.system && m_link.system->on_mesh(*this); }

}  // namespace nf
