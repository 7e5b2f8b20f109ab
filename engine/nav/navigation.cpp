/*
 * Answers mesh queries and manages when the mesh is built. Queries go through ready(), which
 * builds a mesh that is marked dirty, then find polygons with nearest() and hand them to Detour.
 * Without a mesh they return empty results instead of failing.
 */
#include "engine/nav/navigation.h"

#include <optional>
#include <vector>

#include "engine/nav/navigation_internal.h"

namespace nf {

using namespace nav_detail;

bool NavigationSystem::Impl::ready() {
    // build() clears dirty even when it fails, so a scene without ground is not built again at
    // each query.
    if (dirty) build();
    return nav != nullptr;
}

dtPolyRef NavigationSystem::Impl::nearest(const glm::vec3& p, const float* extents, float* out) const {
    if (!query) return 0;
    const float pt[3] = {p.x, p.y, p.z};
    dtPolyRef ref = 0;
    // Detour also reports success when no polygon is in range; ref is then still 0, which callers
    // must test before they read out.
    if (dtStatusFailed(query->findNearestPoly(pt, extents, &filter, &ref, out))) return 0;
    return ref;
}

// ---- NavigationSystem ----

NavigationSystem::NavigationSystem(Engine& engine) : m_engine(engine), m(std::make_unique<Impl>(engine)) {}

NavigationSystem::~NavigationSystem() {
    // Agents may outlive the system, and their destructors call through this link.
    for (NavMeshAgent* a : m->agents) a->m_link.system = nullptr;
}

NavMeshSettings& NavigationSystem::settings() { return m->settings; }

bool NavigationSystem::rebuild() {
    const bool ok = m->build();
    // build() has freed the crowd along with the old mesh, so the agents need placing again.
    if (ok && !m->agents.empty()) m->place_all();
    return ok;
}

void NavigationSystem::mark_dirty() {
    m->dirty = true;
    // Lets the next failed build log its error again.
    m->failed = false;
}

void NavigationSystem::add_baked(std::uint64_t key, std::span<const unsigned char> data) {
    // The first data given for a key stays; later data for it is ignored.
    for (const Impl::BakedMesh& b : m->baked)
        if (b.key == key) return;
    m->baked.push_back({key, std::vector<unsigned char>(data.begin(), data.end())});
}

std::uint64_t NavigationSystem::layout_key() { return m->current_key(); }

std::vector<unsigned char> NavigationSystem::tile_data() {
    if (!m->ready()) return {};
    // The cast picks the const getTile(), the one Detour makes public.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(m->nav)->getTile(0);
    if (!tile || !tile->data) return {};
    return {tile->data, tile->data + tile->dataSize};
}

bool NavigationSystem::rebuild_from_scratch() {
    m->from_scratch = true;
    return rebuild();
}

bool NavigationSystem::has_navmesh() { return m->ready(); }

int NavigationSystem::polygon_count() {
    // The result can be ignored, since polys is 0 whenever there is no mesh.
    m->ready();
    return m->polys;
}

std::optional<glm::vec3> NavigationSystem::sample_position(const glm::vec3& p, float max_distance) {
    if (!m->ready()) return std::nullopt;
    const float ext[3] = {max_distance, max_distance, max_distance};
    float out[3];
    if (!m->nearest(p, ext, out)) return std::nullopt;
    const glm::vec3 q{out[0], out[1], out[2]};
    // Detour picks polygons by their bounds, so the point may lie outside the search cube. The
    // limit is the cube's half diagonal: 3.46 for a max_distance of 2.
    if (glm::distance(q, p) > max_distance * 1.7321f) return std::nullopt;
    return q;
}

std::vector<glm::vec3> NavigationSystem::find_path(const glm::vec3& from, const glm::vec3& to) {
    std::vector<glm::vec3> out;
    if (!m->ready()) return out;
    float a[3], b[3];
    const dtPolyRef ra = m->nearest(from, placement_extents, a);
    const dtPolyRef rb = m->nearest(to, placement_extents, b);
    if (!ra || !rb) return out;
    dtPolyRef path[256];
    int np = 0;
    if (dtStatusFailed(m->query->findPath(ra, rb, a, b, &m->filter, path, &np, 256)) || np == 0) return out;
    // Detour returns a partial path towards a goal it cannot reach. A path cut off at 256 polygons
    // ends short of rb too and also gives an empty result.
    if (path[np - 1] != rb) return out;  // the goal cannot be reached
    float straight[3 * 64];
    int ns = 0;
    m->query->findStraightPath(a, b, path, np, straight, nullptr, nullptr, &ns, 64);
    for (int i = 0; i < ns; ++i) out.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return out;
}

void NavigationSystem::on_scene_loaded() { mark_dirty(); }

}  // namespace nf
