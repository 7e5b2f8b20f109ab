/*
 * Builds the primitive shapes as indexed triangle meshes and recomputes bounds and normals for a
 * Mesh. A getter in primitives builds its shape on first call and then returns that same instance.
 * A builder fills positions, indices and vertex normals; orient_outward then settles the winding
 * from those normals, so it must run after they are final. Coarser versions of the round shapes
 * come from the same builders with smaller segment counts.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>

namespace nf {

// Seeds the box with the first point, not zero, so points (2, 0, 0) and (3, 1, 0) give a box from
// (2, 0, 0) to (3, 1, 0) that leaves the origin out. Neither this nor recompute_normals bumps
// version; code that edits a mesh already in use does that itself.
void Mesh::recompute_bounds() {
    if (positions.empty()) {
        bounds_min = bounds_max = glm::vec3(0.0f);
        return;
    }
    bounds_min = bounds_max = positions[0];
    for (auto& p : positions) {
        bounds_min = glm::min(bounds_min, p);
        bounds_max = glm::max(bounds_max, p);
    }
}

// Adds each triangle's cross product to its three vertices, then normalises. The product's length
// is twice the triangle's area, so larger triangles weigh more. Every index must be below
// positions.size(), and the result follows the winding: a triangle wound inward adds an inward
// normal.
void Mesh::recompute_normals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
        glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float l = glm::length(n);
        // A vertex that no triangle uses, or whose normals cancel out, has no direction to
        // normalise; it gets +Y instead of NaN.
        n = l > 1e-12f ? n / l : glm::vec3(0, 1, 0);
    }
}

namespace {

// Builders do not worry about winding: orient_outward makes every triangle's geometric
// normal agree with its vertex normals afterwards, whatever the handedness.
void add_quad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    // Each quad has four vertices of its own, so adjoining faces keep separate normals and a hard
    // edge. The corners must run around the rim in order, as both triangles share the a-c
    // diagonal: with 4 vertices already present the indices are 4, 5, 6 and 4, 6, 7.
    auto base = static_cast<std::uint32_t>(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c, d});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::shared_ptr<Mesh> make_cube() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    m->kind = PrimitiveKind::cube;
    const float h = 0.5f;
    struct Face { glm::vec3 n, u, v; };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (auto& f : faces) {
        glm::vec3 c = f.n * h;
        add_quad(*m, c - f.u * h - f.v * h, c - f.u * h + f.v * h, c + f.u * h + f.v * h, c + f.u * h - f.v * h, f.n);
    }
    m->recompute_bounds();
    return m;
}

// A surface of revolution around Y from a profile of (radius, y) points, bottom to top.
std::shared_ptr<Mesh> make_lathe(const char* name, PrimitiveKind kind, const std::vector<glm::vec2>& profile,
                                 int segments, bool smooth_normals = true) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->kind = kind;
    const int rings = static_cast<int>(profile.size());
    // A ring has segments + 1 vertices: the last repeats the first one's place after a full turn,
    // so a + 1 below needs no wrap-around.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            m->positions.push_back({profile[r].x * std::cos(a), profile[r].y, profile[r].x * std::sin(a)});
        }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    // At a pole the ring shrinks to a point and half of each quad has no area: those
    // triangles are left out (about one in eight of a sphere's), as they still cost the
    // GPU their vertices and set-up while drawing nothing.
    const auto pole = [&](int r) { return std::abs(profile[static_cast<std::size_t>(r)].x) < 1e-6f; };
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // With 18 segments the stride is 19, so r = 1, s = 2 gives a = 21 and b = 40, the
            // matching vertex one ring up; the triangles are 21, 40, 22 and 22, 40, 41.
            std::uint32_t a = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
            std::uint32_t b = a + stride;
            if (!pole(r)) m->indices.insert(m->indices.end(), {a, b, a + 1});
            if (!pole(r + 1)) m->indices.insert(m->indices.end(), {a + 1, b, b + 1});
        }
    // This also sizes normals to match positions, which make_sphere and make_capsule rely on when
    // they overwrite the entries by index.
    if (smooth_normals) m->recompute_normals();
    m->recompute_bounds();
    return m;
}

void orient_outward(Mesh& m) {
    // Make every triangle's geometric normal agree with its vertex normals.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        auto &a = m.indices[i], &b = m.indices[i + 1], &c = m.indices[i + 2];
        glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        glm::vec3 want = m.normals[a] + m.normals[b] + m.normals[c];
        // Swapping two corners reverses the triangle's facing without moving a vertex. On a
        // cylinder's top cap the builder's order faces -Y while the vertex normals are +Y, so the
        // dot product is negative and b and c trade places.
        if (glm::dot(n, want) < 0) std::swap(b, c);
    }
}

std::shared_ptr<Mesh> make_sphere(int rings = 12, int segments = 18) {
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        float t = glm::pi<float>() * static_cast<float>(i) / rings - glm::half_pi<float>();
        profile.push_back({0.5f * std::cos(t), 0.5f * std::sin(t)});
    }
    auto m = make_lathe("Sphere", PrimitiveKind::sphere, profile, segments);
    // On a sphere about the origin a position is also its outward direction. This replaces the
    // averaged normals, which differ at the seam: the ring's first and last vertices coincide, but
    // each has summed only the triangles on its own side.
    for (std::size_t i = 0; i < m->positions.size(); ++i) m->normals[i] = glm::normalize(m->positions[i] + glm::vec3(1e-7f));
    orient_outward(*m);
    return m;
}

// The lower arc ends at (0.5, -0.5) and the upper one starts at (0.5, 0.5), so the lathe's band
// between those two profile points is the straight wall. With a cap radius of 0.5 the shape spans
// y from -1 to 1.
std::shared_ptr<Mesh> make_capsule(int cap = 6, int segments = 16) {
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= cap; ++i) {
        float t = glm::half_pi<float>() * static_cast<float>(i) / cap - glm::half_pi<float>();
        profile.push_back({0.5f * std::cos(t), -0.5f + 0.5f * std::sin(t)});
    }
    for (int i = 0; i <= cap; ++i) {
        float t = glm::half_pi<float>() * static_cast<float>(i) / cap;
        profile.push_back({0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
    }
    auto m = make_lathe("Capsule", PrimitiveKind::capsule, profile, segments);
    for (std::size_t i = 0; i < m->positions.size(); ++i) {
        glm::vec3 p = m->positions[i];
        // The nearest point on the line between the two cap centres: wall vertices get a
        // horizontal normal, cap vertices one pointing away from their cap's centre.
        glm::vec3 c{0, glm::clamp(p.y, -0.5f, 0.5f), 0};
        m->normals[i] = glm::normalize(p - c + glm::vec3(1e-7f));
    }
    orient_outward(*m);
    return m;
}

std::shared_ptr<Mesh> make_capped(const char* name, PrimitiveKind kind, float r_bottom, float r_top, float y0, float y1,
                                  int seg = 18) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->kind = kind;
    // Upward tilt of the side normals: 0 for the cylinder, (0.5 - 0) / 1 = 0.5 for the cone, whose
    // normal at angle 0 is (1, 0.5, 0) normalised, at right angles to its side. y0 and y1 must
    // differ.
    const float slope = (r_bottom - r_top) / (y1 - y0);
    for (int s = 0; s < seg; ++s) {
        float a0 = glm::two_pi<float>() * static_cast<float>(s) / seg;
        float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / seg;
        glm::vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        auto base = static_cast<std::uint32_t>(m->positions.size());
        glm::vec3 n0 = glm::normalize(d0 + glm::vec3(0, slope, 0)), n1 = glm::normalize(d1 + glm::vec3(0, slope, 0));
        m->positions.insert(m->positions.end(), {d0 * r_bottom + glm::vec3(0, y0, 0), d1 * r_bottom + glm::vec3(0, y0, 0),
                                                 d1 * r_top + glm::vec3(0, y1, 0), d0 * r_top + glm::vec3(0, y1, 0)});
        m->normals.insert(m->normals.end(), {n0, n1, n1, n0});
        // A side that narrows to a point (the cone's tip) is one triangle, not a quad.
        if (r_bottom > 0) m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
        if (r_top > 0) m->indices.insert(m->indices.end(), {base, base + 2, base + 3});
        // caps
        for (int cap = 0; cap < 2; ++cap) {
            float r = cap ? r_top : r_bottom;
            if (r <= 0) continue;
            float y = cap ? y1 : y0;
            glm::vec3 n{0, cap ? 1.0f : -1.0f, 0};
            auto b = static_cast<std::uint32_t>(m->positions.size());
            m->positions.insert(m->positions.end(), {glm::vec3(0, y, 0), d0 * r + glm::vec3(0, y, 0), d1 * r + glm::vec3(0, y, 0)});
            m->normals.insert(m->normals.end(), {n, n, n});
            m->indices.insert(m->indices.end(), {b, b + 1, b + 2});
        }
    }
    orient_outward(*m);
    m->recompute_bounds();
    return m;
}

std::shared_ptr<Mesh> make_plane() {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    m->kind = PrimitiveKind::plane;
    add_quad(*m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
    orient_outward(*m);
    m->recompute_bounds();
    return m;
}

std::shared_ptr<Mesh> make_quad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    m->kind = PrimitiveKind::quad;
    add_quad(*m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
    orient_outward(*m);
    m->recompute_bounds();
    return m;
}

}  // namespace

namespace primitives {
// make_cube does not orient its triangles, so that happens here, before the mesh is shared as
// const. A function-local static is initialised once, even if several threads make the first call;
// the other getters rely on the same rule.
std::shared_ptr<const Mesh> cube() { static auto m = [] { auto c = make_cube(); orient_outward(*c); return c; }(); return m; }
std::shared_ptr<const Mesh> sphere() { static auto m = make_sphere(); return m; }
std::shared_ptr<const Mesh> capsule() { static auto m = make_capsule(); return m; }
std::shared_ptr<const Mesh> cylinder() { static auto m = make_capped("Cylinder", PrimitiveKind::cylinder, 0.5f, 0.5f, -1.0f, 1.0f); return m; }
std::shared_ptr<const Mesh> cone() { static auto m = make_capped("Cone", PrimitiveKind::cone, 0.5f, 0.0f, -0.5f, 0.5f); return m; }
std::shared_ptr<const Mesh> plane() { static auto m = make_plane(); return m; }
std::shared_ptr<const Mesh> quad() { static auto m = make_quad(); return m; }
std::shared_ptr<const Mesh> detail(PrimitiveKind kind, int level) {
    // Zero or a negative level means full detail. Below, level 1 picks index 0 and anything above
    // 3 picks the last entry, index 2.
    if (level <= 0) return get(kind);
    // Segment counts chosen so a silhouette's chord stays within about half a pixel at
    // the screen sizes the renderer picks each level for.
    const auto pick = [level](const auto& levels) { return levels[static_cast<std::size_t>(std::min(level, 3) - 1)]; };
    switch (kind) {
    case PrimitiveKind::sphere: {
        // The first request for any level builds all three. make_sphere(8, 12) has 9 x 13 = 117
        // vertices against 13 x 19 = 247 at full detail.
        static const std::shared_ptr<const Mesh> levels[] = {make_sphere(8, 12), make_sphere(6, 8), make_sphere(4, 6)};
        return pick(levels);
    }
    case PrimitiveKind::capsule: {
        static const std::shared_ptr<const Mesh> levels[] = {make_capsule(4, 12), make_capsule(2, 8), make_capsule(1, 6)};
        return pick(levels);
    }
    case PrimitiveKind::cylinder: {
        static const std::shared_ptr<const Mesh> levels[] = {
            make_capped("Cylinder", PrimitiveKind::cylinder, 0.5f, 0.5f, -1.0f, 1.0f, 12),
            make_capped("Cylinder", PrimitiveKind::cylinder, 0.5f, 0.5f, -1.0f, 1.0f, 8),
            make_capped("Cylinder", PrimitiveKind::cylinder, 0.5f, 0.5f, -1.0f, 1.0f, 6)};
        return pick(levels);
    }
    case PrimitiveKind::cone: {
        static const std::shared_ptr<const Mesh> levels[] = {
            make_capped("Cone", PrimitiveKind::cone, 0.5f, 0.0f, -0.5f, 0.5f, 12),
            make_capped("Cone", PrimitiveKind::cone, 0.5f, 0.0f, -0.5f, 0.5f, 8),
            make_capped("Cone", PrimitiveKind::cone, 0.5f, 0.0f, -0.5f, 0.5f, 6)};
        return pick(levels);
    }
    default: return get(kind);
    }
}

std::shared_ptr<const Mesh> get(PrimitiveKind kind) {
    switch (kind) {
    case PrimitiveKind::cube: return cube();
    case PrimitiveKind::sphere: return sphere();
    case PrimitiveKind::capsule: return capsule();
    case PrimitiveKind::cylinder: return cylinder();
    case PrimitiveKind::cone: return cone();
    case PrimitiveKind::plane: return plane();
    case PrimitiveKind::quad: return quad();
    case PrimitiveKind::none: break;
    }
    return nullptr;
}
}  // namespace primitives

}  // namespace nf
