// Bezier path: the point list layout, inserting an anchor into a segment at a split
// parameter, moving anchors and control points, and the errors for indices out of range.

#include "engine/path/bezier_path.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace nf {
namespace {

void expect_near_b(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(BezierPathTest, PointListHoldsAnchorsEveryThirdPoint) {
    BezierPath p({{0, 0, 0}, {0, 0, 5}, {2, 1, 10}});
    EXPECT_EQ(p.num_points(), 7u);
    EXPECT_EQ(p.num_anchors(), 3u);
    EXPECT_EQ(p.num_segments(), 2u);
    expect_near_b(p.point(0), {0, 0, 0});
    expect_near_b(p.point(3), {0, 0, 5});
    expect_near_b(p.point(6), {2, 1, 10});
    // A segment's curve starts and ends on its anchors.
    expect_near_b(p.evaluate(1, 0.0f), {0, 0, 5});
    expect_near_b(p.evaluate(1, 1.0f), {2, 1, 10});
    EXPECT_THROW(p.point(7), std::out_of_range);
    EXPECT_THROW(p.segment_points(2), std::out_of_range);
    EXPECT_THROW(BezierPath({{0, 0, 0}}), std::invalid_argument);
}

TEST(BezierPathTest, InsertingAnchorsSplitsSegmentsInOrder) {
    // The road's way of bending: one segment, anchors inserted into segments 0, 1, ...
    // each at split 0, then the last point moved to the end of the track.
    BezierPath p({{0, 0, 0}, {0, 0, 10}});
    p.insert_anchor(0, {-3, 1, 10}, 0.0f);
    p.insert_anchor(1, {4, 2, 20}, 0.0f);
    p.move_point(p.num_points() - 1, {0, 0, 31});
    ASSERT_EQ(p.num_anchors(), 4u);
    const glm::vec3 expected[] = {{0, 0, 0}, {-3, 1, 10}, {4, 2, 20}, {0, 0, 31}};
    for (std::size_t k = 0; k < 4; ++k) expect_near_b(p.point(k * 3), expected[k]);
    // Automatic handles: each inner anchor's handles lie on one line through it.
    const glm::vec3 in = p.point(2) - p.point(3), out = p.point(4) - p.point(3);
    EXPECT_NEAR(glm::length(glm::cross(in, out)), 0.0f, 1e-3f);
    EXPECT_LT(glm::dot(in, out), 0.0f);
    EXPECT_THROW(p.insert_anchor(3, {0, 0, 0}, 0.5f), std::out_of_range);
}

TEST(BezierPathTest, AFreeSplitAtTheCurvesOwnPointKeepsItsShape) {
    BezierPath p({{0, 0, 0}, {4, 0, 4}}, ControlMode::free);
    p.move_point(1, {3, 0, 0});
    p.move_point(2, {4, 2, 1});
    const BezierPath before = p;
    struct Case {
        float split;
    } cases[] = {{0.25f}, {0.5f}, {0.8f}};
    for (const auto& c : cases) {
        BezierPath q = before;
        q.insert_anchor(0, before.evaluate(0, c.split), c.split);
        ASSERT_EQ(q.num_segments(), 2u);
        // The first half at s covers the original at s * split; the second half the rest.
        for (float s : {0.0f, 0.3f, 0.7f, 1.0f}) {
            expect_near_b(q.evaluate(0, s), before.evaluate(0, s * c.split));
            expect_near_b(q.evaluate(1, s), before.evaluate(0, c.split + s * (1.0f - c.split)));
        }
    }
}

TEST(BezierPathTest, MovingPoints) {
    BezierPath p({{0, 0, 0}, {0, 0, 3}, {0, 0, 6}}, ControlMode::free);
    // An anchor carries its two handles.
    const glm::vec3 h_in = p.point(2), h_out = p.point(4);
    p.move_point(3, {1, 0, 3});
    expect_near_b(p.point(3), {1, 0, 3});
    expect_near_b(p.point(2), h_in + glm::vec3(1, 0, 0));
    expect_near_b(p.point(4), h_out + glm::vec3(1, 0, 0));

    // A control point of an automatic path is moved and the path turns free, so the move stays.
    BezierPath a({{0, 0, 0}, {0, 0, 3}});
    const auto v = a.version();
    a.move_point(1, {2, 0, 1});
    EXPECT_EQ(a.control_mode(), ControlMode::free);
    expect_near_b(a.point(1), {2, 0, 1});
    EXPECT_GT(a.version(), v);
    EXPECT_THROW(a.move_point(4, {0, 0, 0}), std::out_of_range);
}

}  // namespace
}  // namespace nf
