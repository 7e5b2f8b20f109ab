#pragma once
// The navigation system's private records, shared by the navigation*.cpp files and by
// nothing else: Recast and Detour stay out of the public header.

#include <cstdint>
#include <memory>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation.h"
#include "engine/nav/navigation_common.h"
#include "engine/nav/navigation_table.h"

namespace nf {

namespace nav_detail {

using nav_shared::placement_extents;

}  // namespace nav_detail

struct NavigationSystem::Impl {
    explicit Impl(Engine& e) : engine(e), transforms(agents) {}
    ~Impl() { free_all(); }

    Engine& engine;
    NavMeshSettings settings;
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    float crowd_radius = 0.0f;
    dtQueryFilter filter;
    bool dirty = true;
    bool failed = false;  // the last build found no ground; retried only when marked dirty
    int polys = 0;
    std::vector<NavMeshAgent*> agents;  // registered, in order
    // Meshes of the layouts built before, newest last: a level loaded again gathers the
    // same triangles and gets its Detour data back instead of a Recast build.
    struct CachedMesh {
        std::vector<float> verts;  // the gathered triangles and settings the mesh was built from
        std::vector<int> tris;
        std::vector<unsigned char> obstacle;
        NavMeshSettings settings;
        std::vector<unsigned char> data;  // the Detour tile, heights already reprojected
        int polys = 0;
    };
    std::vector<std::unique_ptr<CachedMesh>> cache;
    int reused = 0;  // builds answered from the cache
    struct BakedMesh {
        std::uint64_t key = 0;
        std::vector<unsigned char> data;
    };
    std::vector<BakedMesh> baked;
    bool from_scratch = false;  // the next build ignores the baked and cached meshes

    AgentTransforms transforms;  // after agents, which it reads

    // Queries on the built mesh: navigation.cpp.
    bool ready();
    dtPolyRef nearest(const glm::vec3& p, const float* extents, float* out) const;

    // Building the mesh with Recast: navigation_build.cpp.
    void free_all();
        bool build();
    bool fail(const char* why);
    bool load(const unsigned char* data, int size);
    std::uint64_t current_key();
    static std::uint64_t key_of(const NavSoup& soup, const NavMeshSettings& s);
    static bool matches(const CachedMesh& c, const NavSoup& soup, const NavMeshSettings& s);

    // The Detour crowd that moves the agents: navigation_crowd.cpp.
    void free_crowd();
    void ensure_crowd(int needed, float radius);
    static dtCrowdAgentParams params_of(NavMeshAgent& a, const dtCrowdAgent* ag);
    bool place(NavMeshAgent& a);
    void unplace(NavMeshAgent& a);
    void place_all();
    bool send(NavMeshAgent& a);
    static void still(dtCrowdAgent& ag);
    void sync_in(NavMeshAgent& a);
    void sync_out(NavMeshAgent& a, float dt);
    float remaining_of(const NavMeshAgent& a) const;
};

// The crowd's Detour records and an agent's slot, for benchmarks that copy them into a
// plain Detour crowd.
struct NavigationInternals {
    static NavigationSystem::Impl& of(NavigationSystem& n) { return *n.m; }
    static int crowd_index(const NavMeshAgent& a) { return a.m_index; }
};

}  // namespace nf
