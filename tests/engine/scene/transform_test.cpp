// Transforms: the left-handed world (+X right, +Y up, +Z forward), Euler degrees applied
// Z, then X, then Y, and world/local conversions through parents.

#include "engine/scene/transform.h"

#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/epsilon.hpp>

#include "engine/engine.h"

namespace nf {
namespace {

// Compares component by component with an absolute tolerance, and a single component out of range
// fails the whole vector. Angles get no wrap-around: 359.9999 is not near 0, so expected Euler
// angles must be written in the form the getter returns.
bool near(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

// Each case turns about one axis at most, so the expected vectors follow from the direction of
// that turn alone. Forward and up are checked together because neither is enough: a roll leaves
// forward at +Z, and a yaw leaves up at +Y.
TEST(TransformTest, EulerAnglesTurnForwardAsOnALeftHandedWorld) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
        glm::vec3 up;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},     // identity: forward is +Z
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},    // yaw right: forward turns to +X
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},  // yaw left
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // pitch down: forward points down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // roll: forward unchanged, up tips left
        {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}},  // turned round
    };
    Engine e;
    Transform& t = e.create_object("t")->transform();
    // One transform serves all the cases, so set_euler_angles has to replace the rotation. If it
    // added to the old one, the yaw of -90 would cancel the 90 before it and forward would read +Z
    // instead of -X.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        t.set_euler_angles(c.euler);
        EXPECT_TRUE(near(t.forward(), c.forward));
        EXPECT_TRUE(near(t.up(), c.up));
    }
}

// Checks the conversion functions alone, without an engine or a parent. Angles come back modulo
// 360: 450 - 360 = 90 and -30 + 360 = 330. The pitches stay well away from 90 degrees, where yaw
// and roll turn about the same axis and could not be told apart.
TEST(TransformTest, EulerAnglesReadBackInTheirRange) {
    struct Case {
        glm::vec3 in;
        glm::vec3 out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}},     // plain
        {{0, -90, 0}, {0, 270, 0}},       // negative angles read in [0, 360)
        {{0, 450, 0}, {0, 90, 0}},        // more than a turn
        {{-30, 0, 0}, {330, 0, 0}},       // pitch up
        {{0, 0, -45}, {0, 0, 315}},       // roll
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        // The tolerance is in degrees here and looser than the default, since the trip through a
        // float quaternion and back costs some precision.
        EXPECT_TRUE(near(euler_from_quat(quat_from_euler(c.in)), c.out, 1e-2f));
    }
}

TEST(TransformTest, WorldPlacementGoesThroughEveryParent) {
    Engine e;
    GameObject* grand = e.create_object("grand");
    GameObject* parent = e.create_object("parent", grand);
    GameObject* child = e.create_object("child", parent);
    // The parent ends up at (0, 1, 10) in the world, turned 90 degrees to the right. That yaw
    // takes the child's local offset (0, 0, 2) to (2, 0, 0), which gives the world position (2, 1,
    // 10) expected below.
    grand->transform().set_position({0, 0, 10});
    parent->transform().set_local_euler_angles({0, 90, 0});
    parent->transform().set_local_position({0, 1, 0});
    child->transform().set_local_position({0, 0, 2});

    EXPECT_TRUE(near(child->transform().position(), {2, 1, 10}));
    EXPECT_TRUE(near(child->transform().forward(), {1, 0, 0}));
    // The point one unit ahead of the child lies along world +X, so 2 + 1 = 3. The inverse call
    // must undo exactly this and return the local point.
    EXPECT_TRUE(near(child->transform().transform_point({0, 0, 1}), {3, 1, 10}));
    EXPECT_TRUE(near(child->transform().inverse_transform_point({3, 1, 10}), {0, 0, 1}));

    // From here on the setters take world values and have to work back through the parents to find
    // the local ones.
    child->transform().set_position({0, 0, 0});
    EXPECT_TRUE(near(child->transform().position(), {0, 0, 0}));
    child->transform().set_rotation(quat_from_euler({0, 0, 0}));
    EXPECT_TRUE(near(child->transform().forward(), {0, 0, 1}));
    // To face world +Z under a parent yawed by 90, the child needs a local yaw of -90, which reads
    // back as 270.
    EXPECT_TRUE(near(child->transform().local_euler_angles(), {0, 270, 0}, 1e-2f));
    // The step is along world +X. Added straight to the local position, it would be turned by the
    // parent's yaw and land at (0, 0, -1).
    child->transform().translate({1, 0, 0});
    EXPECT_TRUE(near(child->transform().position(), {1, 0, 0}));
}

// Version numbers come from one counter shared by all transforms, so code that caches something
// derived from a transform can compare numbers to see whether it is out of date. Reads must leave
// the number alone, and so must a change to an unrelated object.
TEST(TransformTest, EveryChangeAndOnlyAChangeMovesTheVersionOn) {
    struct Case {
        const char* what;
        std::function<void(GameObject& g, GameObject& other)> act;
        bool changes;
    } cases[] = {
        {"local position", [](GameObject& g, GameObject&) { g.transform().set_local_position({1, 2, 3}); }, true},
        {"local rotation", [](GameObject& g, GameObject&) { g.transform().set_local_rotation(quat_from_euler({0, 30, 0})); }, true},
        {"local scale", [](GameObject& g, GameObject&) { g.transform().set_local_scale({2, 2, 2}); }, true},
        {"local euler angles", [](GameObject& g, GameObject&) { g.transform().set_local_euler_angles({10, 0, 0}); }, true},
        {"world position", [](GameObject& g, GameObject&) { g.transform().set_position({0, 5, 0}); }, true},
        {"world rotation", [](GameObject& g, GameObject&) { g.transform().set_rotation(quat_from_euler({0, 0, 45})); }, true},
        {"rotate", [](GameObject& g, GameObject&) { g.transform().rotate({0, 15, 0}); }, true},
        {"translate", [](GameObject& g, GameObject&) { g.transform().translate({1, 0, 0}); }, true},
        {"look at", [](GameObject& g, GameObject&) { g.transform().look_at({4, 0, 4}); }, true},
        {"a new parent, keeping local values", [](GameObject& g, GameObject& o) { g.set_parent(&o, false); }, true},
        {"a new parent, keeping the world pose", [](GameObject& g, GameObject& o) { g.set_parent(&o); }, true},
        {"reads", [](GameObject& g, GameObject&) {
             (void)g.transform().position();
             (void)g.transform().local_to_world();
             (void)g.transform().lossy_scale();
         }, false},
        {"another object's change", [](GameObject&, GameObject& o) { o.transform().set_local_position({9, 9, 9}); }, false},
    };
    Engine e;
    // The engine is shared but both objects are new in each case, so no parent or pose carries
    // over. The counter does keep growing, which is why the check compares with a number taken
    // just before the action and not with a fixed value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* g = e.create_object("g");
        GameObject* other = e.create_object("other");
        g->transform().set_local_position({0, 0, 1});
        const std::uint64_t before = g->transform().version();
        EXPECT_LE(before, Transform::latest_version());
        c.act(*g, *other);
        // Comparing the two booleans covers both directions: a missed change fails, and so does a
        // version that moves without one.
        EXPECT_EQ(g->transform().version() > before, c.changes);
        if (c.changes) {
            // A changed transform must hold the newest number handed out, not merely a larger one
            // than before.
            EXPECT_EQ(g->transform().version(), Transform::latest_version());
        }
    }
}

TEST(TransformTest, LookAtTurnsForwardTowardsThePoint) {
    struct Case {
        glm::vec3 from;
        glm::vec3 at;
    } cases[] = {
        {{0, 0, 0}, {0, 0, -5}},  // straight behind
        {{0, 0, 0}, {3, 0, 0}},   // to the right
        {{1, 2, 3}, {4, 6, 3}},   // up and to the side
        {{0, 0, 0}, {0, 10, 0}},  // straight up: a fallback up axis is used
    };
    Engine e;
    Transform& t = e.create_object("t")->transform();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z);
        // The position has to be set first, because look_at takes its direction from where the
        // transform stands at the time of the call.
        t.set_position(c.from);
        t.look_at(c.at);
        // For the third case the difference is (3, 4, 0) with length 5, so forward should be (0.6,
        // 0.8, 0). The two points of a case must differ, as a zero vector cannot be normalized.
        EXPECT_TRUE(near(t.forward(), glm::normalize(c.at - c.from)));
        // Holds for the straight-up case too, where world up is parallel to forward and cannot by
        // itself define a right axis.
        EXPECT_NEAR(glm::dot(t.right(), glm::vec3(0, 1, 0)), 0.0f, 1e-4f) << "no roll: right stays level";
    }
}

}  // namespace
}  // namespace nf
