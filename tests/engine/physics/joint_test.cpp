#include <cmath>

#include <glm/gtc/constants.hpp>

#include "tests/engine/physics/physics_fixture.h"

namespace nf::test {
namespace {

class JointTest : public PhysicsFixture {
protected:
    // A held anchor at (0, 5, 0) and an arm hanging from a pivot at its origin, sticking
    // out along `out` (a unit axis) when built.
    struct Rig {
        GameObject* anchor;
        GameObject* arm;
        Joint* joint;
    };
    static Rig rig(Engine& e, glm::vec3 out, JointKind kind) {
        GameObject* anchor = e.create_object("Anchor");
        anchor->transform().set_position({0, 5, 0});
        anchor->add_component<BoxCollider>(glm::vec3(0.2f));
        auto* held = anchor->add_component<RigidBody>();
        held->set_kinematic(true);
        GameObject* arm = e.create_object("Arm", anchor);
        arm->add_component<BoxCollider>(glm::vec3(0.1f) + glm::abs(out) * 0.9f, out * 0.5f);
        auto* rb = arm->add_component<RigidBody>();
        rb->angular_drag = 1.5f;
        rb->set_sleep_threshold(0.01f, 0.01f);  // a slow pendulum must not doze off on the way
        auto* j = arm->add_component<Joint>();
        j->connected_body = held;
        j->kind = kind;
        return {anchor, arm, j};
    }
    // Angle (degrees) by which the arm's tip dropped below the horizontal.
    static float drop_degrees(const GameObject& arm, glm::vec3 out) {
        const glm::vec3 tip = arm.transform().rotation() * out;
        return glm::degrees(std::atan2(-tip.y, glm::length(glm::vec2(tip.x, tip.z))));
    }
};

TEST_F(JointTest, HingeHoldsTheArmWithinItsLimits) {
    // The hinge turns about x; an arm pointing +z drops with a positive turn (right-hand
    // rule), one pointing -z with a negative turn. Gravity presses each against a limit.
    struct Case {
        glm::vec3 out;
        float min, max;
        float expected_drop;
    } cases[] = {
        {{0, 0, 1}, -10, 30, 30},   // stopped by the upper limit
        {{0, 0, 1}, -10, 60, 60},
        {{0, 0, -1}, -45, 10, 45},  // stopped by the lower limit
        {{0, 0, 1}, -90, 95, 90},   // no limit in the way: hangs straight down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        Harness fresh(options());
        Rig r = rig(fresh.engine(), c.out, JointKind::hinge);
        r.joint->axis = {1, 0, 0};
        r.joint->hinge_min = c.min;
        r.joint->hinge_max = c.max;
        GameObject* arm = r.arm;
        GameObject* anchor = r.anchor;
        fresh.run_frames(400);
        EXPECT_NEAR(drop_degrees(*arm, c.out), c.expected_drop, 3.0f);
        // The pivot stays on the anchor: the arm's origin has not drifted away.
        EXPECT_NEAR(glm::distance(arm->transform().position(), anchor->transform().position()), 0.0f, 0.02f);
        // Only the hinge axis turned.
        const glm::vec3 side = arm->transform().rotation() * glm::vec3(1, 0, 0);
        EXPECT_NEAR(side.x, 1.0f, 0.01f);
    }
}

TEST_F(JointTest, ConeLimitsTheSwingFromTheRestPose) {
    // A horizontal arm along +x on a cone joint whose axis is the arm: gravity swings it
    // down until it meets the cone's edge.
    struct Case {
        float swing;
    } cases[] = {{20.0f}, {45.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swing);
        Harness fresh(options());
        Engine& e = fresh.engine();
        GameObject* anchor = e.create_object("Anchor");
        anchor->transform().set_position({0, 5, 0});
        anchor->add_component<BoxCollider>(glm::vec3(0.2f));
        auto* held = anchor->add_component<RigidBody>();
        held->set_kinematic(true);
        GameObject* arm = e.create_object("Arm", anchor);
        arm->add_component<CapsuleCollider>(0.05f, 1.0f, glm::vec3(0.5f, 0, 0), Axis::x);
        auto* rb = arm->add_component<RigidBody>();
        rb->angular_drag = 3.0f;
        auto* j = arm->add_component<Joint>();
        j->connected_body = held;
        j->axis = {1, 0, 0};
        j->swing_limit_1 = j->swing_limit_2 = c.swing;
        j->twist_limit = 5.0f;
        fresh.run_frames(250);
        EXPECT_NEAR(drop_degrees(*arm, {1, 0, 0}), c.swing, 3.0f);
    }
}

TEST_F(JointTest, RestPoseIsTheBuiltPoseNotTheCurrentOne) {
    // Built straight, then bent by "animation" while held, then released: the limits are
    // still centred on the built pose, so the arm swings back within 30 degrees of it.
    Rig r = rig(engine(), {0, 0, 1}, JointKind::hinge);
    r.joint->axis = {1, 0, 0};
    r.joint->hinge_min = -30;
    r.joint->hinge_max = 30;
    auto* rb = r.arm->get_component<RigidBody>();
    rb->set_kinematic(true);
    steps(2);
    r.arm->transform().set_local_euler_angles({80, 0, 0});  // bent far past the limit
    steps(2);
    rb->set_kinematic(false);
    steps(150);
    EXPECT_NEAR(drop_degrees(*r.arm, {0, 0, 1}), 30.0f, 3.0f);
}

TEST_F(JointTest, HeldBodiesIgnoreTheirJointUntilOneIsReleased) {
    Rig r = rig(engine(), {0, 0, 1}, JointKind::hinge);
    r.joint->axis = {1, 0, 0};
    r.joint->hinge_min = r.joint->hinge_max = 0;  // welded
    auto* rb = r.arm->get_component<RigidBody>();
    rb->set_kinematic(true);
    steps(2);
    // Both held: the arm follows its transform, not the joint.
    r.arm->transform().set_local_euler_angles({70, 0, 0});
    steps(10);
    EXPECT_NEAR(drop_degrees(*r.arm, {0, 0, 1}), 70.0f, 0.01f);
    EXPECT_EQ(world().stats().joints, 1);
}

}  // namespace
}  // namespace nf::test
