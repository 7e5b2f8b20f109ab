/*
 * Turns one set of NavMeshSettings into the numbers a navigation mesh is built from, and writes
 * them with the shared constants as JSON text. recast_config converts world lengths to whole
 * cells; navigation_table calls it, then adds the agent's unconverted measures, the crowd numbers,
 * the slot layout of an agent's floats and the error texts. Both functions read only their
 * argument and compile-time constants, so equal settings give equal text.
 */
#include "engine/nav/navigation_table.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace nf {

// The two cell sizes are stored first because later lines divide and multiply by them; both must
// be above zero.
RecastConfig recast_config(const NavMeshSettings& s) {
    RecastConfig c;
    c.cs = s.cell_size;
    c.ch = s.cell_height;
    c.walkable_slope_angle = s.agent_max_slope;
    // Height and radius round up and climb rounds down, so whole cells do not let through a gap or
    // a step that the real agent could not manage. With a cell height of 0.2, a climb of 0.5 is
    // 2.5 cells and becomes 2.
    c.walkable_height = static_cast<int>(std::ceil(s.agent_height / c.ch));
    c.walkable_climb = static_cast<int>(std::floor(s.agent_max_climb / c.ch));
    c.walkable_radius = static_cast<int>(std::ceil(s.agent_radius / c.cs));
    c.max_edge_len = static_cast<int>(s.edge_max_length / c.cs);
    c.max_simplification_error = s.edge_max_error;
    // The setting is a side length in cells, squared into an area: 8 gives 64 cells.
    c.min_region_area = static_cast<int>(s.region_min_size * s.region_min_size);
    c.merge_region_area = static_cast<int>(s.region_merge_size * s.region_merge_size);
    c.max_verts_per_poly = nav_shared::max_verts_per_poly;
    // The detail settings are multiples of a cell: a sample distance of 6 with cells of 0.3 gives
    // 1.8 world units.
    c.detail_sample_dist = s.detail_sample_distance * c.cs;
    c.detail_sample_max_error = s.detail_sample_max_error * c.ch;
    c.headroom = s.agent_height;  // room above flat ground
    return c;
}

std::string navigation_table(const NavMeshSettings& s) {
    namespace ns = nav_shared;
    namespace af = nav_shared::agent_float;
    const RecastConfig c = recast_config(s);
    nlohmann::json t;
    t["recast"] = {{"cs", c.cs},
                   {"ch", c.ch},
                   {"walkableSlopeAngle", c.walkable_slope_angle},
                   {"walkableHeight", c.walkable_height},
                   {"walkableClimb", c.walkable_climb},
                   {"walkableRadius", c.walkable_radius},
                   {"maxEdgeLen", c.max_edge_len},
                   {"maxSimplificationError", c.max_simplification_error},
                   {"minRegionArea", c.min_region_area},
                   {"mergeRegionArea", c.merge_region_area},
                   {"maxVertsPerPoly", c.max_verts_per_poly},
                   {"detailSampleDist", c.detail_sample_dist},
                   {"detailSampleMaxError", c.detail_sample_max_error},
                   {"headroom", c.headroom}};
    // Detour's mesh keeps the agent's own measures, in world units.
    t["detour"] = {{"walkableHeight", s.agent_height},
                   {"walkableRadius", s.agent_radius},
                   {"walkableClimb", s.agent_max_climb},
                   {"queryNodes", ns::query_nodes}};
    t["reproject"] = {{"cell", ns::reproject_cell}, {"above", ns::reproject_above}, {"below", ns::reproject_below}};
    t["cachedLayouts"] = ns::cached_layouts;
    // Presets keep their order here, since an agent's avoidance quality picks one by position.
    nlohmann::json presets = nlohmann::json::array();
    for (const ns::AvoidancePreset& p : ns::avoidance_presets)
        presets.push_back({{"divs", p.divs}, {"rings", p.rings}, {"depth", p.depth}});
    t["crowd"] = {{"avoidance", presets},
                  {"velBias", ns::avoidance_velocity_bias},
                  {"collisionQueryRadii", ns::collision_query_radii},
                  {"pathOptimizationRadii", ns::path_optimization_radii}};
    t["agent"] = {{"active", af::active},
                  {"state", af::state},
                  {"targetValid", af::target_valid},
                  {"cornerCount", af::corner_count},
                  {"lastCornerIsEnd", af::last_corner_is_end},
                  {"npos", af::npos},
                  {"vel", af::vel},
                  {"target", af::target},
                  {"corners", af::corners},
                  {"maxCorners", ns::max_corners},
                  {"count", af::count}};
    // no_surface has no entry because the web build reports it before it calls the module.
    t["errors"] = {{"noArea", nav_error::no_area},
                   {"heightfield", nav_error::heightfield},
                   {"rasterise", nav_error::rasterise},
                   {"compact", nav_error::compact},
                   {"erosion", nav_error::erosion},
                   {"distanceField", nav_error::distance_field},
                   {"regions", nav_error::regions},
                   {"contours", nav_error::contours},
                   {"polygons", nav_error::polygons},
                   {"detail", nav_error::detail},
                   {"noPolygon", nav_error::no_polygon},
                   {"detourData", nav_error::detour_data},
                   {"detourLoad", nav_error::detour_load},
                   {"query", nav_error::query}};
    return t.dump();
}

}  // namespace nf
