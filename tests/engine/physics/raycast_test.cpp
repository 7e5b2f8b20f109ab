/*
 * Casts rays into small scenes and checks the reported object, collider, rigid body, point, normal
 * and distance against values worked out from where the boxes stand. Some tests turn a screen
 * position into a ray through a camera, others give origin and direction directly. Many queries
 * run before any physics step, so the query itself has to take in objects just created, moved or
 * given a new parent. Where steps do run, they show that the world agrees with the transforms
 * afterwards too.
 */
#include <functional>

#include "engine/render/render.h"
#include "tests/engine/physics/physics_fixture.h"

namespace nf::test {
namespace {

// The camera's central ray runs along x = 0, y = 1 towards +Z. A unit box centred on that line is
// hit, while one shifted 4 or 5 along x is missed.
class RaycastTest : public PhysicsFixture {
protected:
    // A camera at (0, 1, -10) looking along +Z, the only one in the scene.
    Camera* camera() {
        GameObject* c = engine().create_object("Camera");
        c->transform().set_position({0, 1, -10});
        return c->add_component<Camera>();
    }
    glm::vec2 screen_centre() { return engine().input().screen_size() * 0.5f; }
};

TEST_F(RaycastTest, RayThroughTheScreenCentreHitsTheObjectInFront) {
    Camera* cam = camera();
    GameObject* target = box("Target", {0, 1, 0}, glm::vec3(1.0f), false);
    // Spans x from 3.5 to 4.5, so the central ray passes it by.
    box("Aside", {4, 1, 0}, glm::vec3(1.0f), false);
    // No step has run yet: the query builds what it needs.
    auto hit = world().raycast_from_screen(*cam, screen_centre());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, target);
    EXPECT_EQ(hit->collider, target->get_component<BoxCollider>());
    EXPECT_EQ(hit->rigid_body, nullptr);
    // The box's near face is at z = -0.5 and the camera at z = -10, giving 9.5: the distance
    // counts from the camera's own position.
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, -0.5f, 1e-3f);
    // The normal points out of the face that was hit, back against the ray.
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    // The main camera gives the same answer.
    auto main_hit = world().raycast_from_main_camera(screen_centre());
    ASSERT_TRUE(main_hit);
    EXPECT_EQ(main_hit->object, target);
}

TEST_F(RaycastTest, WhatTheRaySees) {
    struct Case {
        const char* what;
        glm::vec2 screen_fraction;  // of the screen size
        bool hit_triggers;
        const char* expect;         // nullptr: no hit
    } cases[] = {
        {"centre, triggers seen: the trigger in front", {0.5f, 0.5f}, true, "Zone"},
        {"centre, triggers ignored: the box behind it", {0.5f, 0.5f}, false, "Target"},
        {"top-left corner: nothing there", {0.02f, 0.02f}, true, nullptr},
    };
    Camera* cam = camera();
    box("Target", {0, 1, 0}, glm::vec3(1.0f), false);
    // Its near face at z = -4.5 comes before Target's at -0.5, so whether triggers count decides
    // which of the two is reported.
    GameObject* z = box("Zone", {0, 1, -4}, glm::vec3(1.0f), false);
    z->get_component<BoxCollider>()->set_trigger(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = world().raycast_from_screen(*cam, engine().input().screen_size() * c.screen_fraction, 100.0f,
                                               c.hit_triggers);
        if (!c.expect) {
            EXPECT_FALSE(hit);
            // A case that expects nothing has no hit to read a name from.
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object->name(), c.expect);
    }
}

TEST_F(RaycastTest, RaySeesMovedObjectsBeforeTheNextStep) {
    Camera* cam = camera();
    GameObject* target = box("Target", {5, 1, 0}, glm::vec3(1.0f), false);
    GameObject* held = box("Held", {5, 1, 3});
    held->get_component<RigidBody>()->set_kinematic(true);
    // Both boxes enter the world at x = 5 first, so the later hits depend on the query noticing
    // the moves.
    steps(2);
    EXPECT_FALSE(world().raycast_from_screen(*cam, screen_centre()));
    // Moved in front of the camera by game code this frame.
    held->transform().set_position({0, 1, 3});
    auto hit = world().raycast_from_screen(*cam, screen_centre());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, held);
    EXPECT_EQ(hit->rigid_body, held->get_component<RigidBody>());
    // The two swap places with no step in between, one with a body and one without.
    target->transform().set_position({0, 1, 0});
    held->transform().set_position({5, 1, 3});
    hit = world().raycast_from_screen(*cam, screen_centre());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, target);
}

TEST_F(RaycastTest, FixedCollidersFollowWhatMovesTheirAncestors) {
    // Between steps nothing of the wall's own transform changes: only its parent's, or
    // its place in the hierarchy. Rays (before a step, and after steps) see it follow.
    Camera* cam = camera();
    GameObject* rig = engine().create_object("Rig");
    rig->transform().set_position({5, 0, 0});
    GameObject* wall = box("Wall", {0, 0, 0}, glm::vec3(1.0f), false);
    // Passing false keeps the local position rather than the world one; the next line then puts
    // the wall at (5, 1, 0) in the world.
    wall->set_parent(rig, false);
    wall->transform().set_local_position({0, 1, 0});
    GameObject* aside = engine().create_object("Aside");
    aside->transform().set_position({-5, 0, 0});
    // The cases build on each other: each starts from the hierarchy and positions the one before
    // it left, so their order matters.
    struct Case {
        const char* what;
        std::function<void()> act;
        bool hit;
    } cases[] = {
        {"beside the ray", [] {}, false},
        {"its parent moved in front", [&] { rig->transform().set_position({0, 0, 0}); }, true},
        {"hung under another parent", [&] { wall->set_parent(aside, false); }, false},
        {"that parent moved in front", [&] { aside->transform().set_position({0, 0, 0}); }, true},
        {"its grandparent moved away", [&] {
             aside->set_parent(rig, false);
             // The wall ends up at (0, 1, 30), still on the ray's line, but its near face is 39.5
             // from the camera, beyond the 25 the casts allow.
             rig->transform().set_position({0, 0, 30});
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(world().raycast_from_screen(*cam, screen_centre(), 25.0f).has_value(), c.hit) << "before a step";
        steps(2);
        EXPECT_EQ(world().raycast_from_screen(*cam, screen_centre(), 25.0f).has_value(), c.hit) << "after steps";
    }
}

TEST_F(RaycastTest, CompoundBodyReportsThePartThatWasHit) {
    camera();
    GameObject* piece = engine().create_object("Piece");
    piece->transform().set_position({0, 1, 0});
    // The parts cover x from -2.5 to -1.5 and from 1.5 to 2.5, leaving a gap in which the ray at x
    // = 0 meets nothing.
    auto* left = piece->add_component<BoxCollider>(glm::vec3(1.0f), glm::vec3(-2, 0, 0));
    auto* right = piece->add_component<BoxCollider>(glm::vec3(1.0f), glm::vec3(2, 0, 0));
    auto* rb = piece->add_component<RigidBody>();
    rb->set_kinematic(true);
    auto a = world().raycast({{-2, 1, -10}, {0, 0, 1}});
    auto b = world().raycast({{2, 1, -10}, {0, 0, 1}});
    auto miss = world().raycast({{0, 1, -10}, {0, 0, 1}});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->collider, left);
    EXPECT_EQ(b->collider, right);
    // The collider tells the parts apart, while the body is the one they share.
    EXPECT_EQ(a->rigid_body, rb);
    EXPECT_FALSE(miss);
}

TEST_F(RaycastTest, MaxDistanceLimitsTheRay) {
    box("Far", {0, 1, 20}, glm::vec3(1.0f), false);
    // The near face lies at z = 19.5, out of reach at 10 and within reach at 30.
    EXPECT_FALSE(world().raycast({{0, 1, 0}, {0, 0, 1}}, 10.0f));
    auto hit = world().raycast({{0, 1, 0}, {0, 0, 1}}, 30.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 19.5f, 1e-3f);
}

}  // namespace
}  // namespace nf::test
