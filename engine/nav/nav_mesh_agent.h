#pragma once
// An agent that walks its object over the navigation mesh towards a destination,
// avoiding the other agents (see navigation.h for when it moves).
//
// Settings are read every frame, so a change takes effect on the next update. A speed
// of 0 stops the agent at once (its velocity is dropped, not braked); other agents can
// still nudge it aside. Setting the same destination again (every frame, as crowd
// runners do) costs nothing; a new one plans a new path.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace nf {

class NavigationSystem;

struct NavLink {
    NavigationSystem* system = nullptr;
    NavLink() = default;
    NavLink(const NavLink&) {}
    NavLink& operator=(const NavLink&) { return *this; }
};

class NavMeshAgent final : public Component {
public:
    NF_CLONEABLE(NavMeshAgent)
    NavMeshAgent() = default;
    NavMeshAgent(const NavMeshAgent& other);  // settings only: a copy starts without a path
    ~NavMeshAgent() override;

    float speed = 3.5f;              // m/s, the most it walks
    float acceleration = 8.0f;       // m/s²
    float angular_speed = 120.0f;    // degrees per second it turns towards its heading
    float radius = 0.5f;             // m, kept clear of other agents
    float height = 2.0f;             // m
    float stopping_distance = 0.0f;  // m: it stops (brakes) this close to the destination
    bool update_rotation = true;     // turn the object towards where it is heading
    int avoidance_quality = 2;       // 0 (cheapest) .. 3 (best)
    float separation_weight = 2.0f;  // how hard it keeps apart from neighbours

    // False when the point is not near the mesh (the agent keeps its old destination).
    bool set_destination(const glm::vec3& target);
    const glm::vec3& destination() const { return m_destination; }
    bool has_path() const { return m_has_destination; }
    // Forgets the destination; the agent brakes to a stop.
    void reset_path();
    // Puts the agent (and its object) at the nearest mesh point; false if none is near.
    bool warp(const glm::vec3& position);
    // Along the path still to walk; 0 without a destination.
    float remaining_distance() const;
    glm::vec3 velocity() const;
    bool is_on_navmesh() const;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    friend class NavigationSystem;
    friend struct NavigationInternals;
    friend struct NavigationCommon;
    friend class AgentTransforms;
    NavLink m_link;
    glm::vec3 m_destination{0.0f};
    bool m_has_destination = false;
    bool m_requested = false;   // the crowd has this destination
    bool m_stopped_at_goal = false;
    int m_index = -1;           // slot in the crowd
    glm::vec3 m_written{0.0f};  // the object's position as the crowd last left it
    // Transform::latest_version() after the crowd last wrote the object (0: not since it
    // was placed), and the crowd position it wrote: while no transform up the object's
    // chain changed since, the object is at m_written without a look.
    std::uint64_t m_written_version = 0;
    glm::vec3 m_written_npos{0.0f};
    // Settings the crowd agent has now.
    float m_pushed_speed = -1.0f, m_pushed_acceleration = -1.0f, m_pushed_radius = -1.0f, m_pushed_height = -1.0f;
    float m_pushed_separation = -1.0f;
    int m_pushed_quality = -1;
    bool m_pushed_separating = false;
};

}  // namespace nf
