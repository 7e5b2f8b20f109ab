/*
 * Turns the scene's gathered triangles into a Detour mesh and query for the navigation system. A
 * build tries the cheapest source first: a remembered mesh with identical input, then a baked one
 * whose key matches, then the full Recast pipeline. Recast works on a voxel grid, so a fresh tile
 * has its vertex heights put back on the input triangles before it is copied into the cache.
 * Failures go through one exit that frees partial results and limits repeated log lines. The same
 * settings bytes drive both the exact cache comparison and the layout key.
 */
#include "engine/nav/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "engine/nav/navigation_internal.h"
#include "engine/nav/navigation_table.h"

namespace nf {

using namespace nav_detail;

// Compares the whole input rather than a hash, so two layouts cannot be confused. Triangle order
// counts: the same ground gathered in another order does not match.
bool NavigationSystem::Impl::matches(const CachedMesh& c, const NavSoup& soup, const NavMeshSettings& s) {
    return std::memcmp(&c.settings, &s, sizeof s) == 0 && c.verts == soup.verts && c.tris == soup.tris &&
           c.obstacle == soup.obstacle;
}

namespace {

// Frees Recast's intermediate products whatever way the build leaves.
struct RecastParts {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // The Recast free functions accept null, so an early return after any stage frees just what
    // was allocated by then.
    ~RecastParts() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Recast's detail heights sit up to two cell heights above the ground (span tops are
// rounded up, and the detail mesh adds one more cell). An agent must stand on the
// ground itself, so each detail vertex is put back on the highest walkable input
// triangle just below it.
// Detour takes a polygon's corner heights from the tile's vertices and the inner ones
// from the detail mesh, so both get this.
void reproject_heights(float* verts, int nverts, const NavSoup& soup, const std::vector<unsigned char>& areas,
                       float ch) {
    constexpr float cell = nav_shared::reproject_cell;
    float lo_x = 1e30f, lo_z = 1e30f, hi_x = -1e30f, hi_z = -1e30f;
    for (int i = 0; i < nverts; ++i) {
        lo_x = std::min(lo_x, verts[i * 3]);
        hi_x = std::max(hi_x, verts[i * 3]);
        lo_z = std::min(lo_z, verts[i * 3 + 2]);
        hi_z = std::max(hi_z, verts[i * 3 + 2]);
    }
    // Must come before the grid size is worked out: with no vertices the bounds are still at their
    // 1e30 sentinels, and casting that range to int would overflow.
    if (nverts == 0) return;
    // The extra cell holds the vertex at the far edge. With a cell of 2 and a span of 5, the
    // quotient truncates to 2 and the grid gets 3 columns, 0 to 2.
    const int w = static_cast<int>((hi_x - lo_x) / cell) + 1, d = static_cast<int>((hi_z - lo_z) / cell) + 1;
    std::vector<std::vector<int>> grid(static_cast<std::size_t>(w) * static_cast<std::size_t>(d));
    auto clampi = [](int v, int n) { return std::clamp(v, 0, n - 1); };
    const int nt = static_cast<int>(soup.tris.size() / 3);
    for (int t = 0; t < nt; ++t) {
        // Skips obstacles and slopes too steep to walk, so a vertex beside a crate is not lifted
        // onto its top.
        if (areas[static_cast<std::size_t>(t)] != RC_WALKABLE_AREA) continue;
        float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const float* v = &soup.verts[static_cast<std::size_t>(soup.tris[static_cast<std::size_t>(t * 3 + k)]) * 3];
            x0 = std::min(x0, v[0]);
            x1 = std::max(x1, v[0]);
            z0 = std::min(z0, v[2]);
            z1 = std::max(z1, v[2]);
        }
        // A triangle wholly outside the vertices' bounds must be dropped here, because the
        // clamping below would otherwise file it in a border cell.
        if (x1 < lo_x || x0 > hi_x || z1 < lo_z || z0 > hi_z) continue;
        const int ax = clampi(static_cast<int>((x0 - lo_x) / cell), w), bx = clampi(static_cast<int>((x1 - lo_x) / cell), w);
        const int az = clampi(static_cast<int>((z0 - lo_z) / cell), d), bz = clampi(static_cast<int>((z1 - lo_z) / cell), d);
        // Files the triangle in each cell its bounding box touches, so a vertex later needs to
        // look in its own cell only.
        for (int gz = az; gz <= bz; ++gz)
            for (int gx = ax; gx <= bx; ++gx) grid[static_cast<std::size_t>(gz * w + gx)].push_back(t);
    }
    for (int i = 0; i < nverts; ++i) {
        float* v = &verts[i * 3];
        const int gx = clampi(static_cast<int>((v[0] - lo_x) / cell), w), gz = clampi(static_cast<int>((v[2] - lo_z) / cell), d);
        float best = -1e30f;
        for (int t : grid[static_cast<std::size_t>(gz * w + gx)]) {
            const float* a = &soup.verts[static_cast<std::size_t>(soup.tris[static_cast<std::size_t>(t * 3)]) * 3];
            const float* b = &soup.verts[static_cast<std::size_t>(soup.tris[static_cast<std::size_t>(t * 3 + 1)]) * 3];
            const float* c = &soup.verts[static_cast<std::size_t>(soup.tris[static_cast<std::size_t>(t * 3 + 2)]) * 3];
            float h = 0.0f;
            // Fails when the vertex lies outside the triangle in the xz plane; the shared cell
            // only made the triangle a candidate.
            if (!dtClosestHeightPointTriangle(v, a, b, c, h)) continue;
            // The height window around the vertex keeps stacked floors apart: a bridge far
            // overhead or a cellar far below is ignored, and among the triangles left the highest
            // wins.
            if (h <= v[1] + nav_shared::reproject_above * ch && h >= v[1] - nav_shared::reproject_below * ch) best = std::max(best, h);
        }
        // With no triangle in reach, best is still -1e30, and the vertex is lowered by one cell
        // height as an estimate. With ch 0.1, a height of 2.3 becomes 2.2.
        v[1] = best > -1e29f ? best : v[1] - ch;
    }
}

}  // namespace

void NavigationSystem::Impl::free_all() {
    // The crowd and the query work on the mesh, so both go before it. The pointers are nulled so
    // that a second call does nothing; the cache and the baked data stay.
    free_crowd();
    if (query) dtFreeNavMeshQuery(query);
    if (nav) dtFreeNavMesh(nav);
    query = nullptr;
    nav = nullptr;
    polys = 0;
}

bool NavigationSystem::Impl::build() {
    // Cleared before anything can fail, so a failed build also leaves the mesh marked as done
    // until something marks it dirty again.
    dirty = false;
    free_all();
    NavSoup soup = NavigationCommon::gather(engine);
    const int nv = static_cast<int>(soup.verts.size() / 3);
    const int nt = static_cast<int>(soup.tris.size() / 3);
    if (nt == 0) return fail(nav_error::no_surface);
    // Twelve floats leave no room for padding, whose bytes could differ between equal settings.
    // key_of hashes the same bytes, so it depends on this as well.
    static_assert(std::is_trivially_copyable_v<NavMeshSettings> && sizeof(NavMeshSettings) == 12 * sizeof(float),
                  "CachedMesh::matches compares the settings byte for byte");
    // The request holds for one build: reading it resets it, and the next build may use the cache
    // and baked meshes again.
    const bool scratch = std::exchange(from_scratch, false);
    for (auto it = cache.begin(); it != cache.end() && !scratch; ++it)
        if (matches(**it, soup, settings)) {
            const CachedMesh& c = **it;
            if (!load(c.data.data(), static_cast<int>(c.data.size()))) return fail(nav_error::detour_load);
            ++reused;
            // Eviction takes the front, so a hit moves to the back: [A, B, C] with a hit on A
            // becomes [B, C, A], and B is the next to go. The loop must end here, as the iterator
            // now points at another entry.
            std::rotate(it, it + 1, cache.end());  // most recently used last
            engine.log().info("Navigation mesh reused: {} polygons", polys);
            return true;
        }
    // The input is hashed only when there are baked meshes to compare with. A baked mesh that
    // loads returns before the caching step, so it takes no cache slot.
    if (!scratch && !baked.empty()) {
        const std::uint64_t key = key_of(soup, settings);
        for (const BakedMesh& b : baked)
            if (b.key == key) {
                if (load(b.data.data(), static_cast<int>(b.data.size()))) {
                    engine.log().info("Navigation mesh baked: {} polygons", polys);
                    return true;
                }
                engine.log().error("Navigation mesh baked for this layout does not load; building it");
                // Leaves the loop and falls through to the Recast build; a failed load has left no
                // mesh or query behind.
                break;
            }
    }

    const NavMeshSettings& s = settings;
    const RecastConfig rc = recast_config(s);
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = rc.cs;
    cfg.ch = rc.ch;
    cfg.walkableSlopeAngle = rc.walkable_slope_angle;
    cfg.walkableHeight = rc.walkable_height;
    cfg.walkableClimb = rc.walkable_climb;
    cfg.walkableRadius = rc.walkable_radius;
    cfg.maxEdgeLen = rc.max_edge_len;
    cfg.maxSimplificationError = rc.max_simplification_error;
    cfg.minRegionArea = rc.min_region_area;
    cfg.mergeRegionArea = rc.merge_region_area;
    cfg.maxVertsPerPoly = rc.max_verts_per_poly;
    cfg.detailSampleDist = rc.detail_sample_dist;
    cfg.detailSampleMaxError = rc.detail_sample_max_error;
    rcCalcBounds(soup.verts.data(), nv, cfg.bmin, cfg.bmax);
    // Raises the top of the grid above the highest vertex, so the topmost surface does not lie on
    // the grid's ceiling.
    cfg.bmax[1] += rc.headroom;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The grid size is rounded to the nearest cell, so very thin input can give none: 0.1 wide
    // with a cs of 0.25 is 0.4 cells, which rounds to 0.
    if (cfg.width <= 0 || cfg.height <= 0) return fail(nav_error::no_area);

    RecastParts r;
    r.hf = rcAllocHeightfield();
    if (!r.hf || !rcCreateHeightfield(&ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail(nav_error::heightfield);
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);  // RC_NULL_AREA for obstacles
    // Sets only the triangles within the slope limit and leaves the rest at RC_NULL_AREA.
    // Obstacles are cleared afterwards, since a flat obstacle top would pass the slope test.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nv, soup.tris.data(), nt, areas.data());
    for (int i = 0; i < nt; ++i)
        if (soup.obstacle[static_cast<std::size_t>(i)]) areas[static_cast<std::size_t>(i)] = RC_NULL_AREA;
    // Triangles with the null area are rasterised too: they fill space in the heightfield, which
    // is how an obstacle blocks the ground under it.
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nv, soup.tris.data(), areas.data(), nt, *r.hf,
                              cfg.walkableClimb))
        return fail(nav_error::rasterise);
    // Runs before the other two filters because it can make spans walkable again, when their top
    // is within walkableClimb of a walkable span below. The ledge and headroom filters then remove
    // what is still unfit.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.hf);
    r.chf = rcAllocCompactHeightfield();
    if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf))
        return fail(nav_error::compact);
    // Shrinks the walkable area by the agent's radius, so that later a path can treat the agent as
    // a point. It has to precede the distance field and regions, which are computed from what
    // remains.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return fail(nav_error::erosion);
    if (!rcBuildDistanceField(&ctx, *r.chf)) return fail(nav_error::distance_field);
    if (!rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail(nav_error::regions);
    r.cset = rcAllocContourSet();
    if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset))
        return fail(nav_error::contours);
    r.pmesh = rcAllocPolyMesh();
    if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return fail(nav_error::polygons);
    r.dmesh = rcAllocPolyMeshDetail();
    if (!r.dmesh || !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                           *r.dmesh))
        return fail(nav_error::detail);
    if (r.pmesh->npolys == 0) return fail(nav_error::no_polygon);

    // Detour rejects polygons whose flags are zero, so every walkable one gets a flag.
    for (int i = 0; i < r.pmesh->npolys; ++i) {
        r.pmesh->flags[i] = 1;
        // Recast's walkable id becomes Detour area 0. The detail mesh and the reprojection do not
        // read these ids, so changing them here is harmless to both.
        if (r.pmesh->areas[i] == RC_WALKABLE_AREA) r.pmesh->areas[i] = 0;
    }
    dtNavMeshCreateParams p{};
    p.verts = r.pmesh->verts;
    p.vertCount = r.pmesh->nverts;
    p.polys = r.pmesh->polys;
    p.polyAreas = r.pmesh->areas;
    p.polyFlags = r.pmesh->flags;
    p.polyCount = r.pmesh->npolys;
    p.nvp = r.pmesh->nvp;
    p.detailMeshes = r.dmesh->meshes;
    p.detailVerts = r.dmesh->verts;
    p.detailVertsCount = r.dmesh->nverts;
    p.detailTris = r.dmesh->tris;
    p.detailTriCount = r.dmesh->ntris;
    // Detour takes these three in world units, so they come from the settings; the fields of the
    // same names in cfg count voxels.
    p.walkableHeight = s.agent_height;
    p.walkableRadius = s.agent_radius;
    p.walkableClimb = s.agent_max_climb;
    rcVcopy(p.bmin, r.pmesh->bmin);
    rcVcopy(p.bmax, r.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return fail(nav_error::detour_data);
    nav = dtAllocNavMesh();
    if (!nav || dtStatusFailed(nav->init(data, size, DT_TILE_FREE_DATA))) {
        // Detour takes ownership of the data only when init succeeds, so on failure it is freed
        // here, and fail() then frees the mesh object.
        dtFree(data);
        return fail(nav_error::detour_load);
    }
    {
        // The const reference is needed to reach the public getTile; the non-const overload is
        // private in dtNavMesh.
        const dtNavMesh& loaded = *nav;
        const dtMeshTile* tile = loaded.getTile(0);
        if (tile && tile->header) {
            reproject_heights(tile->verts, tile->header->vertCount, soup, areas, cfg.ch);
            reproject_heights(tile->detailVerts, tile->header->detailVertCount, soup, areas, cfg.ch);
        }
    }
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(nav, nav_shared::query_nodes))) return fail(nav_error::query);
    polys = r.pmesh->npolys;
    failed = false;
    engine.log().info("Navigation mesh built: {} polygons", polys);

    if (const dtMeshTile* tile = static_cast<const dtNavMesh*>(nav)->getTile(0); tile && tile->data) {
        auto c = std::make_unique<CachedMesh>();
        c->verts = std::move(soup.verts);
        c->tris = std::move(soup.tris);
        c->obstacle = std::move(soup.obstacle);
        c->settings = settings;
        // Copied after the heights were corrected, as the tile's vertex arrays lie inside this
        // block. A reused mesh therefore needs no second reprojection.
        c->data.assign(tile->data, tile->data + tile->dataSize);
        c->polys = polys;
        if (cache.size() >= static_cast<std::size_t>(nav_shared::cached_layouts)) cache.erase(cache.begin());
        cache.push_back(std::move(c));
    }
    return true;
}

// A Detour mesh from tile data made by an earlier build (copied: Detour owns what it
// loads). False, with nothing loaded, when Detour refuses it.
bool NavigationSystem::Impl::load(const unsigned char* data, int size) {
    if (size < static_cast<int>(sizeof(dtMeshHeader))) return false;
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
    if (!copy) return false;
    std::memcpy(copy, data, static_cast<std::size_t>(size));
    // Overwrites nav without freeing it, so a caller must have run free_all first, as build()
    // does.
    nav = dtAllocNavMesh();
    if (!nav || dtStatusFailed(nav->init(copy, size, DT_TILE_FREE_DATA))) {
        dtFree(copy);  // a mesh that refused the data has not taken it
        free_all();
        return false;
    }
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(nav, nav_shared::query_nodes))) {
        // The mesh owns the copy by now, so freeing the mesh frees the data too; a separate dtFree
        // would free it twice.
        free_all();
        return false;
    }
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(nav)->getTile(0);
    polys = tile && tile->header ? tile->header->polyCount : 0;
    failed = false;
    return true;
}

// Uses the same gathering and hashing as build(), so a key taken now matches in a build of the
// unchanged scene.
std::uint64_t NavigationSystem::Impl::current_key() { return key_of(NavigationCommon::gather(engine), settings); }

// FNV-1a over everything a build reads: the gathered triangles and the settings.
std::uint64_t NavigationSystem::Impl::key_of(const NavSoup& soup, const NavMeshSettings& s) {
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    };
    // The lengths go in first so that the same bytes split differently between vertices and
    // indices give another key. The fixed 64-bit type keeps the hashed width independent of
    // size_t. Changing the order of these mix calls, or the settings' layout, makes existing baked
    // keys stop matching.
    const std::uint64_t counts[2] = {soup.verts.size(), soup.tris.size()};
    mix(counts, sizeof counts);
    mix(soup.verts.data(), soup.verts.size() * sizeof(float));
    mix(soup.tris.data(), soup.tris.size() * sizeof(int));
    mix(soup.obstacle.data(), soup.obstacle.size());  // a byte a triangle, 0 or 1
    mix(&s, sizeof s);
    return h;
}

bool NavigationSystem::Impl::fail(const char* why) {
    free_all();
    // Only the first failure in a row is logged: three failed builds give one line, and the next
    // successful build or load clears the flag.
    if (!failed) engine.log().error("Navigation mesh not built: {}; add a NavSurface to the walkable ground", why);
    failed = true;
    return false;
}

}  // namespace nf
