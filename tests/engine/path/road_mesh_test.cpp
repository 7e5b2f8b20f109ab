// Road band: edges at the half-width across the path and the thickness below, three parts
// covering every triangle once, outward winding, and the component's rebuild.

#include "engine/path/road_mesh.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/testing/harness.h"

namespace nf {
namespace {

// The cross product is left unnormalised, so its direction follows the index order and its length
// is twice the triangle's area. The argument counts triangles, not indices: triangle 2 reads
// indices 6 to 8.
glm::vec3 triangle_normal(const Mesh& m, std::size_t tri) {
    const glm::vec3 a = m.positions[m.indices[tri * 3]], b = m.positions[m.indices[tri * 3 + 1]],
                    c = m.positions[m.indices[tri * 3 + 2]];
    return glm::cross(b - a, c - a);
}

TEST(RoadMeshTest, BandPartsFaceOutwardsAndCoverEveryTriangle) {
    // The inserted anchor swings the band sideways and lifts it by 1, so the facing checks run on
    // a bent, sloping road.
    BezierPath b({{0, 0, 0}, {0, 0, 12}});
    b.insert_anchor(0, {3, 1, 6}, 0.0f);
    const VertexPath path(b, 0.5f);
    const RoadSettings s{.half_width = 1.25f, .thickness = 0.2f};
    const RoadBand band = build_road_band(path, s);
    const Mesh& m = *band.mesh;
    // One quad spans each gap between neighbouring samples. Two triangles make 6 indices for the
    // top and for the underside, and 12 for the sides, which have a left and a right wall.
    const std::size_t quads = path.num_points() - 1;
    EXPECT_EQ(band.top.count, quads * 6);
    EXPECT_EQ(band.underside.count, quads * 6);
    EXPECT_EQ(band.sides.count, quads * 12);
    EXPECT_EQ(band.top.first, 0u);
    EXPECT_EQ(band.underside.first, band.top.count);
    EXPECT_EQ(band.sides.first + band.sides.count, m.indices.size());
    ASSERT_EQ(m.normals.size(), m.positions.size());

    // Each part's triangles face its own way: up, down, out to its side.
    auto check = [&](const IndexRange& r, auto&& expected_dir) {
        // Ranges count indices, so dividing by 3 gives triangle numbers: with 10 quads the top is
        // triangles 0 to 19 and the underside starts at 20.
        for (std::size_t t = r.first / 3; t < (r.first + r.count) / 3; ++t) {
            const glm::vec3 centre = m.positions[m.indices[t * 3]];
            const glm::vec3 want = expected_dir(centre, t);
            // Against a unit direction, 0.5 allows a tilt of up to 60 degrees, which leaves room
            // for the slope but rejects a flipped triangle.
            EXPECT_GT(glm::dot(glm::normalize(triangle_normal(m, t)), want), 0.5f) << "triangle " << t;
        }
    };
    check(band.top, [](const glm::vec3&, std::size_t) { return glm::vec3(0, 1, 0); });
    check(band.underside, [](const glm::vec3&, std::size_t) { return glm::vec3(0, -1, 0); });
    check(band.sides, [&](const glm::vec3& p, std::size_t) {
        // With the stop rule a vertex at the far end is measured from the end point; looping would
        // wrap that distance to the start.
        const float d = path.closest_distance(p);
        return glm::normalize(p - path.point_at_distance(d, EndOfPathInstruction::stop)) * glm::vec3(1, 0, 1);
    });
}

TEST(RoadMeshTest, EdgesSitHalfAWidthAcrossAndAThicknessBelow) {
    const VertexPath path(BezierPath({{0, 0, 0}, {0, 0, 4}}), 1.0f);
    const RoadBand band = build_road_band(path, {.half_width = 2.0f, .thickness = 0.3f});
    const Mesh& m = *band.mesh;
    EXPECT_NEAR(m.bounds_min.x, -2.0f, 1e-4f);
    EXPECT_NEAR(m.bounds_max.x, 2.0f, 1e-4f);
    EXPECT_NEAR(m.bounds_min.y, -0.3f, 1e-4f);
    EXPECT_NEAR(m.bounds_max.y, 0.0f, 1e-4f);
    EXPECT_NEAR(m.bounds_max.z, 4.0f, 1e-4f);
    // Top vertices lie in the surface; the first pair is left then right of the start.
    const glm::vec3 left = m.positions[m.indices[band.top.first]], right = m.positions[m.indices[band.top.first + 2]];
    // Index slots 0 and 2 hold left and right. With the middle vertex further along +Z, that order
    // makes the normal point up.
    EXPECT_NEAR(left.x, -2.0f, 1e-4f);
    EXPECT_NEAR(right.x, 2.0f, 1e-4f);
}

TEST(RoadMeshTest, TheComponentRebuildsFromThePathAndFeedsTheSurface) {
    Harness h;
    GameObject* road = h.engine().create_object("road");
    // The order of creation matters: the path holder becomes child 0 and the surface child 1,
    // which the copied road is searched by below.
    GameObject* holder = h.engine().create_object("path", road);
    GameObject* surface = h.engine().create_object("surface", road);
    auto* renderer = surface->add_component<MeshRenderer>();
    auto* creator = holder->add_component<RoadMeshCreator>();
    creator->road_surface = renderer;
    EXPECT_FALSE(creator->pathUpdate()) << "no path on the object: nothing to build";
    EXPECT_EQ(renderer->mesh, nullptr);

    auto* path = holder->add_component<PathCreator>(BezierPath({{0, 0, 0}, {0, 0, 5}}));
    ASSERT_TRUE(creator->pathUpdate());
    ASSERT_NE(renderer->mesh, nullptr);
    EXPECT_NEAR(renderer->mesh->bounds_max.z, 5.0f, 1e-3f);
    // Taken by value, because a rebuild changes the same mesh object in place.
    const auto first_version = renderer->mesh->version;

    // A single segment has points 0 to 3, so point 3 is the end anchor.
    path->move_point(3, {0, 0, 9});
    EXPECT_NEAR(renderer->mesh->bounds_max.z, 5.0f, 1e-3f) << "the mesh waits for the rebuild";
    creator->pathUpdate();
    EXPECT_NEAR(renderer->mesh->bounds_max.z, 9.0f, 1e-3f);
    EXPECT_GT(renderer->mesh->version, first_version);

    // A renderer sharing the band (a copy of the surface) follows every rebuild.
    GameObject* twin = h.engine().clone(*surface, road);
    path->move_point(3, {0, 0, 12});
    creator->pathUpdate();
    // The creator refers only to the first renderer; the twin keeps up because both hold one mesh.
    EXPECT_EQ(twin->get_component<MeshRenderer>()->mesh, renderer->mesh);
    EXPECT_NEAR(twin->get_component<MeshRenderer>()->mesh->bounds_max.z, 12.0f, 1e-3f);

    // A copied road rebuilds into its own surface.
    GameObject* copy = h.engine().clone(*road);
    auto* copied_creator = copy->child(0)->get_component<RoadMeshCreator>();
    auto* copied_renderer = copy->child(1)->get_component<MeshRenderer>();
    ASSERT_NE(copied_creator, nullptr);
    // Cloning redirects the reference to the copy's own renderer; otherwise rebuilding the copy
    // would alter the original road's surface.
    EXPECT_EQ(copied_creator->road_surface.get(), copied_renderer);
}

}  // namespace
}  // namespace nf
