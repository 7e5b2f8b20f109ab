// Vertex path: length, point and rotation at a distance under each end-of-path rule, the
// nearest distance to a position, and the path component's change notification.

#include "engine/path/vertex_path.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/path/path_creator.h"
#include "engine/scene/transform.h"
#include "engine/testing/harness.h"

namespace nf {
namespace {

void expect_near_v(const glm::vec3& a, const glm::vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(VertexPathTest, AStraightPathHasItsLengthAndEvenSpacing) {
    VertexPath v(BezierPath({{0, 0, 0}, {0, 0, 10}}), 0.25f);
    EXPECT_NEAR(v.length(), 10.0f, 1e-3f);
    for (std::size_t i = 1; i < v.num_points(); ++i) EXPECT_LE(v.distance(i) - v.distance(i - 1), 0.25f + 1e-3f);
    // On a curve too: the parameter speed of a Bezier segment is not its arc speed.
    BezierPath bent({{0, 0, 0}, {0, 0, 10}}, ControlMode::free);
    bent.move_point(1, {6, 0, 0});
    const VertexPath c(bent, 0.25f);
    for (std::size_t i = 1; i < c.num_points(); ++i) EXPECT_LE(c.distance(i) - c.distance(i - 1), 0.25f + 1e-3f) << i;
    expect_near_v(v.point_at_distance(2.5f), {0, 0, 2.5f});
}

TEST(VertexPathTest, EndOfPathRules) {
    VertexPath v(BezierPath({{0, 0, 0}, {0, 0, 10}}));
    struct Case {
        EndOfPathInstruction rule;
        float asked;
        float meant;
    } cases[] = {
        {EndOfPathInstruction::loop, 12.0f, 2.0f},      // wraps to the start
        {EndOfPathInstruction::loop, -1.0f, 9.0f},      // behind the start: from the end
        {EndOfPathInstruction::loop, 10.0f, 0.0f},      // the end is the start again
        {EndOfPathInstruction::reverse, 12.0f, 8.0f},   // back from the end
        {EndOfPathInstruction::reverse, 23.0f, 3.0f},   // forward again on the second lap
        {EndOfPathInstruction::stop, 12.0f, 10.0f},     // stays at the end
        {EndOfPathInstruction::stop, -4.0f, 0.0f},      // stays at the start
        {EndOfPathInstruction::stop, 6.0f, 6.0f},       // inside: as asked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_NEAR(v.resolve_distance(c.asked, c.rule), c.meant, 1e-3f);
        expect_near_v(v.point_at_distance(c.asked, c.rule), {0, 0, c.meant});
    }
}

TEST(VertexPathTest, RotationLooksAlongThePathWithTheNormalAcrossIt) {
    // Along +Z: the normal is +X (to the right), so the follower's +Y points right and +X down.
    VertexPath straight(BezierPath({{0, 0, 0}, {0, 0, 10}}));
    const glm::quat q = straight.rotation_at_distance(5.0f);
    expect_near_v(q * glm::vec3(0, 0, 1), {0, 0, 1});
    expect_near_v(q * glm::vec3(0, 1, 0), {1, 0, 0});
    expect_near_v(q * glm::vec3(1, 0, 0), {0, -1, 0});
    // The road surface faces tangent x normal: up.
    expect_near_v(glm::cross(straight.direction_at_distance(5.0f), straight.normal_at_distance(5.0f)), {0, 1, 0});

    // Along +X: the normal is -Z (still to the right of travel).
    VertexPath sideways(BezierPath({{0, 0, 0}, {10, 0, 0}}));
    expect_near_v(sideways.rotation_at_distance(3.0f) * glm::vec3(0, 0, 1), {1, 0, 0});
    expect_near_v(sideways.normal_at_distance(3.0f), {0, 0, -1});

    // Climbing: forward follows the slope, the normal stays level.
    VertexPath ramp(BezierPath({{0, 0, 0}, {0, 10, 10}}));
    const glm::quat r = ramp.rotation_at_distance(5.0f);
    expect_near_v(r * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(0, 1, 1)));
    expect_near_v(r * glm::vec3(0, 1, 0), {1, 0, 0});
}

TEST(VertexPathTest, ClosestDistanceOnABentPath) {
    BezierPath b({{0, 0, 0}, {0, 0, 10}});
    b.insert_anchor(0, {4, 0, 5}, 0.5f);
    VertexPath v(b, 0.05f);
    EXPECT_GT(v.length(), 10.0f);
    struct Case {
        float d;       // a point of the path at this distance ...
        float across;  // ... pushed off it along the normal by this much ...
        float up;      // ... and up by this much (well inside the curve's bend radius)
    } cases[] = {{1.0f, -0.3f, 0.5f}, {3.0f, 0.4f, 0.0f}, {6.5f, -0.2f, -0.4f}, {9.0f, 0.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        const glm::vec3 p = v.point_at_distance(c.d) + v.normal_at_distance(c.d) * c.across + glm::vec3(0, c.up, 0);
        EXPECT_NEAR(v.closest_distance(p), c.d, 0.05f);
    }
    // Beyond the ends: the nearer end.
    EXPECT_NEAR(v.closest_distance({0, 0, -3}), 0.0f, 1e-3f);
    EXPECT_NEAR(v.closest_distance({0, 0, 14}), v.length(), 1e-3f);
    expect_near_v(v.point_at_distance(v.closest_distance({4, 0, 5})), {4, 0, 5}, 0.05f);
}

TEST(VertexPathTest, TheNearestPointSearchAnswersExactlyAsAScanOfEverySegment) {
    // A long road that winds back past itself (so far stretches come near again), with
    // places on it, beside it, above it, far off, and exactly on shared vertices where two
    // segments tie: the search that skips runs of segments must give the very float a scan
    // of every segment gives, the first segment winning a tie.
    std::vector<glm::vec3> anchors;
    for (int i = 0; i < 24; ++i) {
        const float a = 0.9f * static_cast<float>(i);
        anchors.push_back({18.0f * std::sin(a), 0.3f * static_cast<float>(i % 3), 6.0f * static_cast<float>(i) + 10.0f * std::cos(a)});
    }
    const VertexPath v(BezierPath(anchors), 0.2f);
    ASSERT_GT(v.num_points(), 500u);
    auto scan = [&](const glm::vec3& p) {
        float best = 0.0f, best_sq = -1.0f;
        for (std::size_t i = 0; i + 1 < v.num_points(); ++i) {
            const glm::vec3 a = v.point(i), ab = v.point(i + 1) - a;
            const float len_sq = glm::dot(ab, ab);
            const float t = len_sq > 0.0f ? std::clamp(glm::dot(p - a, ab) / len_sq, 0.0f, 1.0f) : 0.0f;
            const glm::vec3 q = a + ab * t;
            const float along = v.distance(i) + (v.distance(i + 1) - v.distance(i)) * t;
            if (const float d = glm::dot(p - q, p - q); best_sq < 0.0f || d < best_sq) {
                best_sq = d;
                best = along;
            }
        }
        return best;
    };
    std::vector<glm::vec3> places;
    for (std::size_t i = 0; i < v.num_points(); i += 7) places.push_back(v.point(i));  // on vertices
    std::uint32_t state = 12345u;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int k = 0; k < 2000; ++k) {
        const float d = next() * v.length();
        const glm::vec3 off{(next() - 0.5f) * 8.0f, (next() - 0.5f) * 4.0f, (next() - 0.5f) * 8.0f};
        places.push_back(v.point_at_distance(d, EndOfPathInstruction::stop) + off);
    }
    places.push_back({500.0f, 40.0f, -300.0f});  // far from everything
    for (const glm::vec3& p : places) {
        const float expected = scan(p);
        ASSERT_EQ(v.closest_distance(p), expected) << p.x << ", " << p.y << ", " << p.z;
    }
}

TEST(PathCreatorTest, EditsNotifyAndResampleCopiesDoNotShareListeners) {
    Harness h;
    GameObject* road = h.engine().create_object("road");
    auto* path = road->add_component<PathCreator>(BezierPath({{0, 0, 0}, {0, 0, 10}}));
    int told = 0;
    Subscription s = path->subscribe_changed([&] { ++told; });
    EXPECT_NEAR(path->path().length(), 10.0f, 1e-3f);

    path->insert_anchor(0, {3, 0, 5}, 0.0f);
    path->move_point(path->bezier_path().num_points() - 1, {0, 0, 20});
    EXPECT_EQ(told, 2);
    EXPECT_GT(path->path().length(), 20.0f) << "the sampled path follows the edits";
    expect_near_v(path->path().point_at_distance(1e6f, EndOfPathInstruction::stop), {0, 0, 20});

    GameObject* copy = h.engine().clone(*road);
    auto* copied = copy->get_component<PathCreator>();
    ASSERT_NE(copied, nullptr);
    copied->move_point(0, {1, 0, 0});
    EXPECT_EQ(told, 2) << "the copy's edits are not the original's";
    expect_near_v(path->bezier_path().point(0), {0, 0, 0});

    s.dispose();
    path->move_point(0, {0, 1, 0});
    EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace nf
