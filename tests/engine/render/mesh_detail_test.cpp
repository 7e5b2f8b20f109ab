#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include <glm/glm.hpp>

namespace nf::test {
namespace {

// Every detail level of a curved primitive is the same shape with fewer vertices: the
// same kind, bounds that differ only by the chord of its coarser polygon (the renderer
// culls by the full mesh's bounds), unit normals and triangles that face outward (so
// back-face culling keeps the visible side).
TEST(MeshDetail, CoarserLevelsKeepTheShapeWithFewerVertices) {
    for (PrimitiveKind kind : {PrimitiveKind::sphere, PrimitiveKind::capsule, PrimitiveKind::cylinder, PrimitiveKind::cone}) {
        const auto full = primitives::get(kind);
        SCOPED_TRACE(full->name);
        EXPECT_EQ(primitives::detail(kind, 0), full);
        std::size_t previous = full->positions.size();
        for (int level = 1; level < primitives::detail_levels; ++level) {
            SCOPED_TRACE(level);
            const auto m = primitives::detail(kind, level);
            ASSERT_TRUE(m);
            EXPECT_EQ(m->kind, kind);
            EXPECT_LT(m->positions.size(), previous);
            previous = m->positions.size();
            for (int a = 0; a < 3; ++a) {
                // Six segments, the fewest: the chord sits 0.5 × (1 − cos 30°) ≈ 0.067 inside.
                EXPECT_NEAR(m->bounds_min[a], full->bounds_min[a], 0.07f);
                EXPECT_NEAR(m->bounds_max[a], full->bounds_max[a], 0.07f);
                EXPECT_GE(m->bounds_min[a], -1.0f - 1e-5f);  // never outside the unit shapes
                EXPECT_LE(m->bounds_max[a], 1.0f + 1e-5f);
            }
            ASSERT_EQ(m->normals.size(), m->positions.size());
            for (const glm::vec3& n : m->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
            const glm::vec3 centre = (m->bounds_min + m->bounds_max) * 0.5f;
            int inward = 0;
            for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3) {
                const glm::vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
                                c = m->positions[m->indices[i + 2]];
                const glm::vec3 face = glm::cross(b - a, c - a);
                if (glm::dot(face, (a + b + c) / 3.0f - centre) < 0.0f) ++inward;
            }
            EXPECT_EQ(inward, 0);
        }
        // Kinds without curves have one level.
        EXPECT_EQ(primitives::detail(PrimitiveKind::cube, 2), primitives::cube());
    }
}

// Every primitive at every level is a closed surface of triangles that all have area:
// each edge, told by where its ends lie (seams and poles repeat positions), borders
// exactly two triangles. A left-out triangle that had area opens a hole; one kept at a
// pole draws nothing and would still cost the GPU its vertices.
TEST(MeshDetail, PrimitivesAreClosedSurfacesWithoutCollapsedTriangles) {
    using Point = std::tuple<long, long, long>;
    const auto point = [](glm::vec3 p) {
        return Point{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    for (PrimitiveKind kind : {PrimitiveKind::cube, PrimitiveKind::sphere, PrimitiveKind::capsule,
                               PrimitiveKind::cylinder, PrimitiveKind::cone}) {
        for (int level = 0; level < primitives::detail_levels; ++level) {
            const auto m = primitives::detail(kind, level);
            SCOPED_TRACE(m->name + " level " + std::to_string(level));
            std::map<std::pair<Point, Point>, int> edges;
            int collapsed = 0;
            for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3) {
                const glm::vec3 v[3] = {m->positions[m->indices[i]], m->positions[m->indices[i + 1]],
                                        m->positions[m->indices[i + 2]]};
                if (glm::length(glm::cross(v[1] - v[0], v[2] - v[0])) < 1e-6f) ++collapsed;
                for (int e = 0; e < 3; ++e) {
                    Point a = point(v[e]), b = point(v[(e + 1) % 3]);
                    if (b < a) std::swap(a, b);
                    ++edges[{a, b}];
                }
            }
            EXPECT_EQ(collapsed, 0);
            int open = 0;
            for (const auto& [edge, count] : edges)
                if (count != 2) ++open;
            EXPECT_EQ(open, 0) << "of " << edges.size() << " edges";
        }
    }
}

}  // namespace
}  // namespace nf::test
