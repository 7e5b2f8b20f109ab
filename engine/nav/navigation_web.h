#pragma once
// The browser build's navigation records, shared by navigation_web.cpp (Recast/Detour from
// the page's wasm module, navigation.js) and navigation_straight.cpp (the
// fallback when that module did not load). Which one runs is decided once, when the
// system is made.

#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation.h"
#include "engine/nav/navigation_common.h"
#include "engine/nav/navigation_table.h"

namespace nf {

struct NavigationSystem::Impl {
    explicit Impl(Engine& e);

    Engine& engine;
    NavMeshSettings settings;
    std::vector<NavMeshAgent*> agents;  // registered, in order
    bool real = false;                  // the page's Recast/Detour module is there

    // ---- Recast/Detour through the page's module (navigation_web.cpp) ----
    // A crowd agent as last read back from the module.
    struct Slot {
        bool active = false;
        bool walking = false;
        bool target_valid = false;
        bool last_corner_is_end = false;
        int corners = 0;
        glm::vec3 npos{0.0f}, vel{0.0f}, target{0.0f};
        float corner[nav_shared::max_corners * 3]{};  // x, y, z each
    };
    bool built = false;  // the module holds a mesh
    bool dirty = true;
    bool failed = false;  // the last build found no ground; retried only when marked dirty
    int polys = 0;
    bool crowd = false;
    int capacity = 0;
    float crowd_radius = 0.0f;
    std::vector<Slot> slots;  // by crowd index
    AgentTransforms transforms;  // after agents, which it reads

    bool ready();
    bool build();
    bool fail(const char* why);
    void free_crowd();
    void ensure_crowd(int needed, float radius);
    bool nearest(const glm::vec3& p, const glm::vec3& extents, glm::vec3& out) const;
    void read(int index);
    bool place(NavMeshAgent& a);
    void unplace(NavMeshAgent& a);
    void place_all();
    bool send(NavMeshAgent& a);
    void still(int index);
    void sync_in(NavMeshAgent& a);
    void sync_out(NavMeshAgent& a, float dt);
    float remaining_of(const NavMeshAgent& a) const;

    // ---- the straight-line fallback (navigation_straight.cpp) ----
    std::vector<glm::vec3> velocity;  // per agent, in the order of `agents`
    int index_of(const NavMeshAgent& a) const;
    void straight_update(float dt);
    float straight_remaining(const NavMeshAgent& a) const;
};

}  // namespace nf
