#pragma once
// Navigation (Recast/Detour), one per engine: engine.system<nf::NavigationSystem>().
//
// The navigation mesh is built with Recast from every active, enabled NavSurface of the
// scene: after a scene load, and again whenever surfaces come or go, the mesh is marked
// due and built at its next use (the first agent update or query). rebuild() builds it
// at once, for ground that moved.
//
// Agents (NavMeshAgent) are moved by a Detour crowd with separation and obstacle
// avoidance on, in frame_update (after the frame calls and routines, before tweens),
// with the frame's scaled time: a time scale of 0 stops them. Each frame the agent's
// object is put where its crowd agent is (on the mesh) and, unless told not to, turned
// towards where it is going. An object that game code moved since the last frame
// takes its agent with it (the agent is placed on the mesh nearest to it).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/system.h"

namespace nf {

class Engine;
class NavMeshAgent;

// Recast settings, in world units (metres) and degrees.
struct NavMeshSettings {
    float cell_size = 0.25f;       // horizontal voxel size
    float cell_height = 0.1f;      // vertical voxel size
    float agent_height = 1.8f;     // room needed above the ground
    float agent_radius = 0.3f;     // the mesh keeps this far from walls and edges
    float agent_max_climb = 0.4f;  // steps an agent walks up
    float agent_max_slope = 45.0f;
    float region_min_size = 8.0f;     // cells (squared); smaller islands are dropped
    float region_merge_size = 20.0f;  // cells (squared)
    float edge_max_length = 12.0f;
    float edge_max_error = 1.3f;
    float detail_sample_distance = 6.0f;   // cells
    float detail_sample_max_error = 1.0f;  // cell heights
};

class NavigationSystem final : public EngineSystem {
public:
    explicit NavigationSystem(Engine& engine);
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    NavMeshSettings& settings();
    // Builds now from the scene's surfaces; false (and a log line) when there is no
    // walkable ground. Agents keep their destinations across a rebuild.
    bool rebuild();
    // The mesh is rebuilt at its next use.
    void mark_dirty();

    // Meshes made ahead of time for known layouts, so a level's first load skips the
    // Recast build. `data` is what tile_data() gave after a build of that layout; a
    // build whose surfaces and settings give `key` (see layout_key) loads it instead.
    // Data this Detour cannot load is ignored and the mesh is built as usual.
    void add_baked(std::uint64_t key, std::span<const unsigned char> data);
    // The key of the layout the scene's active surfaces make now, with the settings.
    std::uint64_t layout_key();
    // The current mesh's tile, as add_baked takes it; empty without a mesh.
    std::vector<unsigned char> tile_data();
    // Builds now with Recast, past the baked and remembered meshes (to check a bake).
    bool rebuild_from_scratch();
    bool has_navmesh();
    int polygon_count();

    // The nearest point on the mesh within max_distance (horizontal and vertical).
    std::optional<glm::vec3> sample_position(const glm::vec3& p, float max_distance = 2.0f);
    // Corner points of the shortest walk from one point to another; empty when either
    // is off the mesh or the two are not connected.
    std::vector<glm::vec3> find_path(const glm::vec3& from, const glm::vec3& to);
    int agent_count() const;

    void frame_update(double dt) override;
    void on_scene_loaded() override;

private:
    friend class NavMeshAgent;
    friend struct NavigationInternals;  // benchmarks that mirror the Detour crowd
    struct Impl;
    void add(NavMeshAgent& a);
    void remove(NavMeshAgent& a);
    bool request(NavMeshAgent& a);
    void stop(NavMeshAgent& a);
    bool warp(NavMeshAgent& a, const glm::vec3& p);
    float remaining(const NavMeshAgent& a) const;
    glm::vec3 agent_velocity(const NavMeshAgent& a) const;
    bool on_mesh(const NavMeshAgent& a) const;

    Engine& m_engine;
    std::unique_ptr<Impl> m;
};

}  // namespace nf
