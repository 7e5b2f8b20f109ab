#pragma once
// What the two Recast/Detour pipelines share, defined here once: the window build's
// (navigation_build.cpp, navigation_crowd.cpp, Detour linked in) and the browser's
// (navigation.js on the page's wasm module, driven by navigation_web.cpp). The browser's
// gets all of it as one table, navigation_table(), and refuses a table that lacks a
// field or whose sizes do not add up; tests/web/navigation_test.mjs runs it on the same
// table the page gets. Nothing here knows Detour; navigation_crowd.cpp checks the Detour
// numbers below against Detour's own headers.

#include <string>

#include "engine/nav/navigation.h"

namespace nf {

// Recast's configuration, worked out from the settings.
struct RecastConfig {
    float cs = 0.0f, ch = 0.0f;  // cell size and height (world units)
    float walkable_slope_angle = 0.0f;
    int walkable_height = 0, walkable_climb = 0;  // cell heights
    int walkable_radius = 0, max_edge_len = 0;    // cells
    float max_simplification_error = 0.0f;
    int min_region_area = 0, merge_region_area = 0;  // cells
    int max_verts_per_poly = 0;
    float detail_sample_dist = 0.0f, detail_sample_max_error = 0.0f;  // world units
    float headroom = 0.0f;  // room added above the ground's bounds (world units)
};

RecastConfig recast_config(const NavMeshSettings& s);

namespace nav_shared {

inline constexpr int max_verts_per_poly = 6;  // Detour's limit (DT_VERTS_PER_POLYGON)
inline constexpr int query_nodes = 2048;      // a mesh query's search nodes
inline constexpr int cached_layouts = 8;      // meshes remembered: the levels of one run, a few reloaded often
// How far from the mesh (x, y, z) a point may be to count as on it: agents placed, goals
// and the ends of a path.
inline constexpr float placement_extents[3] = {2.0f, 4.0f, 2.0f};

// Recast's detail heights sit up to two cell heights above the ground; each vertex is
// put back on the highest walkable input triangle found within these cell heights,
// looked up on a grid of this cell (world units).
inline constexpr float reproject_cell = 2.0f;
inline constexpr float reproject_above = 0.5f, reproject_below = 3.0f;

// The crowd's obstacle avoidance presets, cheapest first (an agent's avoidance quality).
struct AvoidancePreset {
    unsigned char divs, rings, depth;
};
inline constexpr AvoidancePreset avoidance_presets[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
inline constexpr float avoidance_velocity_bias = 0.5f;

// A crowd agent's reach, in its radii.
inline constexpr float collision_query_radii = 12.0f, path_optimization_radii = 30.0f;

// Detour's crowd update flags (DetourCrowd.h); the page's module exports no names for them.
inline constexpr int anticipate_turns = 1, obstacle_avoidance = 2, separation = 4, optimize_vis = 8,
                     optimize_topo = 16;
inline constexpr int max_corners = 4;  // DT_CROWDAGENT_MAX_CORNERS

// A crowd agent's state as the page's module hands it back: the slot of each value among
// the agent's floats.
namespace agent_float {
inline constexpr int active = 0, state = 1, target_valid = 2, corner_count = 3, last_corner_is_end = 4;
inline constexpr int npos = 5, vel = 8, target = 11, corners = 14;  // three floats each; corners: max_corners of them
inline constexpr int count = corners + 3 * max_corners;
}  // namespace agent_float

}  // namespace nav_shared

// Why a build found no mesh: the log says "Navigation mesh not built: <why>; ...".
namespace nav_error {
inline constexpr const char* no_surface = "there is no NavSurface in the scene";
inline constexpr const char* no_area = "the walkable ground has no area";
inline constexpr const char* heightfield = "the height field could not be made";
inline constexpr const char* rasterise = "the ground could not be rasterised";
inline constexpr const char* compact = "the compact height field could not be made";
inline constexpr const char* erosion = "erosion failed";
inline constexpr const char* distance_field = "the distance field failed";
inline constexpr const char* regions = "regions failed";
inline constexpr const char* contours = "contours failed";
inline constexpr const char* polygons = "polygons failed";
inline constexpr const char* detail = "the detail mesh failed";
inline constexpr const char* no_polygon = "no walkable polygon is left (the ground may be too small or too steep)";
inline constexpr const char* detour_data = "the Detour mesh could not be made";
inline constexpr const char* detour_load = "the Detour mesh could not be loaded";
inline constexpr const char* query = "the mesh query could not be made";
}  // namespace nav_error

// Everything above, with the Recast configuration of these settings, as the JSON object
// navigation.js builds and steps with (its field names are navigation.js's).
std::string navigation_table(const NavMeshSettings& s);

}  // namespace nf
