#include "engine/path/road_mesh.h"

#include <cmath>

namespace nf {

namespace {

struct Edges {
    glm::vec3 top_left, top_right, bottom_left, bottom_right, up, across;
};

Edges edges_at(const VertexPath& path, std::size_t i, const RoadSettings& s) {
    const glm::vec3 across = path.normal(i);
    const glm::vec3 up = glm::normalize(glm::cross(path.tangent(i), across));
    const glm::vec3 c = path.point(i);
    Edges e;
    e.top_left = c - across * s.half_width;
    e.top_right = c + across * s.half_width;
    e.bottom_left = e.top_left - up * s.thickness;
    e.bottom_right = e.top_right - up * s.thickness;
    e.up = up;
    e.across = across;
    return e;
}

// One strip of quads between two rails of vertices, each quad split into two triangles
// whose normal follows (a1 - a0) x (b0 - a0).
void add_strip(Mesh& m, const std::vector<glm::vec3>& rail_a, const std::vector<glm::vec3>& rail_b,
               const std::vector<glm::vec3>& normals, const std::vector<glm::vec4>& tints) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (std::size_t i = 0; i < rail_a.size(); ++i) {
        m.positions.push_back(rail_a[i]);
        m.positions.push_back(rail_b[i]);
        m.normals.push_back(normals[i]);
        m.normals.push_back(normals[i]);
        m.colors.push_back(tints[i]);
        m.colors.push_back(tints[i]);
    }
    for (std::uint32_t i = 0; i + 1 < rail_a.size(); ++i) {
        const std::uint32_t a0 = base + 2 * i, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
        m.indices.insert(m.indices.end(), {a0, a1, b0, b0, a1, b1});
    }
}

}  // namespace

RoadBand build_road_band(const VertexPath& path, const RoadSettings& settings) {
    const std::size_t n = path.num_points();
    std::vector<glm::vec3> tl(n), tr(n), bl(n), br(n), up(n), down(n), left(n), right(n);
    std::vector<glm::vec4> tints(n), plain(n, glm::vec4(1.0f));
    for (std::size_t i = 0; i < n; ++i) {
        const Edges e = edges_at(path, i, settings);
        tl[i] = e.top_left;
        tr[i] = e.top_right;
        bl[i] = e.bottom_left;
        br[i] = e.bottom_right;
        up[i] = e.up;
        down[i] = -e.up;
        left[i] = -e.across;
        right[i] = e.across;
        const bool odd = settings.texture_tiling > 0.0f &&
                         static_cast<long>(std::floor(path.distance(i) * settings.texture_tiling)) % 2 != 0;
        tints[i] = odd ? settings.stripe_tint : glm::vec4(1.0f);
    }

    RoadBand band;
    band.mesh = std::make_shared<Mesh>();
    band.mesh->name = "road";
    Mesh& m = *band.mesh;
    auto part = [&](IndexRange& range, auto&& build) {
        range.first = m.indices.size();
        build();
        range.count = m.indices.size() - range.first;
    };
    // Rails ordered so each strip's triangles face outwards (travel along +Z, normal +X):
    // top: along x right faces up; underside: right then left faces down; sides likewise.
    part(band.top, [&] { add_strip(m, tl, tr, up, tints); });
    part(band.underside, [&] { add_strip(m, br, bl, down, plain); });
    part(band.sides, [&] {
        add_strip(m, bl, tl, left, plain);
        add_strip(m, tr, br, right, plain);
    });
    m.recompute_bounds();
    m.outward = true;  // the ends are open, but only a band's thickness: no inside to see
    m.version = 1;
    return band;
}

bool RoadMeshCreator::pathUpdate() {
    auto* creator = get_component<PathCreator>();
    if (!creator) return false;
    RoadBand fresh = build_road_band(creator->path(), settings);
    if (m_band.mesh) {
        // Rebuilt in place: every renderer showing this band (copies of the surface
        // included) shows the new shape.
        const std::uint64_t version = m_band.mesh->version + 1;
        *m_band.mesh = std::move(*fresh.mesh);
        m_band.mesh->version = version;
        fresh.mesh = m_band.mesh;
    }
    m_band = std::move(fresh);
    if (auto* renderer = road_surface.get()) renderer->mesh = m_band.mesh;
    return true;
}

}  // namespace nf
