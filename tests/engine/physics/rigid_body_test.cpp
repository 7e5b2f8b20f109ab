#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/physics/physics_fixture.h"

namespace nf::test {
namespace {

using RigidBodyTest = PhysicsFixture;

TEST_F(RigidBodyTest, DroppedBoxComesToRestOnTheGround) {
    ground();
    GameObject* b = box("Box", {0.3f, 5.0f, -0.2f});
    // Falling: after half a second it has dropped but not yet landed.
    steps(25);
    EXPECT_LT(b->transform().position().y, 4.0f);
    EXPECT_GT(b->transform().position().y, 2.0f);
    // Three seconds later it lies on the ground: centre half its height above it, still.
    steps(150);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(b->transform().position().x, 0.3f, 0.01f);
    EXPECT_LT(glm::length(b->get_component<RigidBody>()->velocity()), 0.05f);
    // It stays there, and Bullet lets it sleep.
    steps(150);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(b->get_component<RigidBody>()->is_sleeping());
}

TEST_F(RigidBodyTest, ScaledColliderRestsAtItsScaledSize) {
    ground();
    GameObject* b = box("Big", {0, 4, 0});
    b->transform().set_local_scale({3, 2, 3});  // a 3 x 2 x 3 box
    steps(200);
    EXPECT_NEAR(b->transform().position().y, 1.0f, 0.03f);
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    ground();
    GameObject* paddle = box("Paddle", {-6, 0.5f, 0});
    auto* rb = paddle->get_component<RigidBody>();
    rb->set_kinematic(true);
    GameObject* pushed = box("Pushed", {-3, 0.5f, 0});
    steps(5);
    for (int i = 0; i < 150; ++i) {
        paddle->transform().set_position({-6 + 0.04f * static_cast<float>(i), 0.5f, 0});
        steps(1);
        // The body is where the transform was put before this step, not where physics says.
        ASSERT_NEAR(rb->world_center_of_mass().x, -6 + 0.04f * static_cast<float>(i), 1e-4f);
    }
    EXPECT_NEAR(paddle->transform().position().x, 0.0f, 0.05f);  // gravity never moved it
    EXPECT_NEAR(paddle->transform().position().y, 0.5f, 1e-5f);
    // The paddle swept through x = -3: the dynamic box was pushed ahead of it.
    EXPECT_GT(pushed->transform().position().x, 0.4f);
}

TEST_F(RigidBodyTest, DragBrakesAFallByTheDocumentedRule) {
    // Two bodies fall in empty space for one second, one with drag 50, one without.
    struct Case {
        float drag;
    } cases[] = {
        {0.0f},   // free fall: v = -g t
        {50.0f},  // braked: v tends to -g (1 + d dt) / d
        {2.0f},   // mild drag in between
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        Harness fresh(options());
        GameObject* g = fresh.engine().create_object("Falling");
        g->add_component<SphereCollider>(0.5f);
        auto* rb = g->add_component<RigidBody>();
        rb->drag = c.drag;
        rb->angular_drag = 0.0f;
        fresh.run_frames(50);
        // The rule, step by step: v' = v / (1 + d dt) - g dt.
        const double dt = 0.02, gravity = 9.81;
        double v = 0.0;
        for (int i = 0; i < 50; ++i) v = v / (1.0 + c.drag * dt) - gravity * dt;
        EXPECT_NEAR(rb->velocity().y, v, 1e-3);
        EXPECT_NEAR(rb->velocity().x, 0.0, 1e-6);
    }
    // And the braked body really is slower than the free one, by a lot.
    Harness a(options()), b(options());
    GameObject* free_body = a.engine().create_object("Free");
    free_body->add_component<SphereCollider>(0.5f);
    free_body->add_component<RigidBody>();
    GameObject* braked = b.engine().create_object("Braked");
    braked->add_component<SphereCollider>(0.5f);
    braked->add_component<RigidBody>()->drag = 50.0f;
    a.run_frames(50);
    b.run_frames(50);
    EXPECT_NEAR(free_body->get_component<RigidBody>()->velocity().y, -9.81f, 0.01f);
    EXPECT_GT(braked->get_component<RigidBody>()->velocity().y, -0.5f);
    EXPECT_GT(braked->transform().position().y, free_body->transform().position().y + 4.0f);
}

TEST_F(RigidBodyTest, EveryDynamicBodyKeepsItsDragAndWriteBackAsBodiesComeGoAndSwitch) {
    // Bodies fall apart in empty space while the set of bodies changes; after each change
    // the next step brakes every dynamic body by its drag and moves its object, and leaves
    // the kinematic one where it is.
    auto falling = [&](const std::string& name, float x, float drag) {
        GameObject* g = box(name, {x, 50, 0});
        auto* rb = g->get_component<RigidBody>();
        rb->drag = drag;
        rb->angular_drag = 0.0f;
        return g;
    };
    GameObject* a = falling("A", 0.0f, 0.0f);
    GameObject* b = falling("B", 4.0f, 5.0f);
    GameObject* c = falling("C", 8.0f, 1.0f);
    GameObject* held = box("Held", {-6, 50, 0});
    held->get_component<RigidBody>()->set_kinematic(true);
    std::vector<GameObject*> live = {a, b, c};
    steps(5);
    struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"a body goes",
         [&] {
             engine().destroy(a);
             std::erase(live, a);
         }},
        {"a body comes", [&] { live.push_back(falling("D", 12.0f, 5.0f)); }},
        {"a body held and let go",
         [&] {
             b->get_component<RigidBody>()->set_kinematic(true);
             steps(1);
             b->get_component<RigidBody>()->set_kinematic(false);
         }},
        {"a collider added rebuilds a body", [&] { c->add_component<SphereCollider>(0.5f); }},
    };
    const double dt = 0.02, gravity = 9.81;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        for (int k = 0; k < 2; ++k) {
            std::vector<std::pair<double, double>> before;  // velocity, height
            for (GameObject* g : live)
                before.emplace_back(g->get_component<RigidBody>()->velocity().y, g->transform().position().y);
            steps(1);
            for (std::size_t i = 0; i < live.size(); ++i) {
                SCOPED_TRACE(live[i]->name());
                const auto* rb = live[i]->get_component<RigidBody>();
                const double v = before[i].first / (1.0 + rb->drag * dt) - gravity * dt;
                EXPECT_NEAR(rb->velocity().y, v, 1e-4);
                EXPECT_NEAR(live[i]->transform().position().y, before[i].second + v * dt, 1e-4);
            }
            EXPECT_FLOAT_EQ(held->transform().position().y, 50.0f);
        }
    }
    EXPECT_EQ(world().stats().dynamic_bodies, 3);
    EXPECT_EQ(world().stats().kinematic_bodies, 1);
}

TEST_F(RigidBodyTest, ImpulseDependsOnMassVelocityChangeDoesNot) {
    struct Case {
        ForceMode mode;
        float mass;
        float push;
        float expected_speed;
    } cases[] = {
        {ForceMode::impulse, 0.5f, 2.0f, 4.0f},          // dv = J / m
        {ForceMode::impulse, 4.0f, 2.0f, 0.5f},          // a heavier body moves less
        {ForceMode::velocity_change, 4.0f, 2.0f, 2.0f},  // dv = J whatever the mass
        {ForceMode::force, 2.0f, 100.0f, 1.0f},          // over one step: dv = F / m * dt
        {ForceMode::acceleration, 7.0f, 50.0f, 1.0f},    // over one step: dv = a * dt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Harness fresh(options());
        GameObject* g = fresh.engine().create_object("Body");
        g->add_component<SphereCollider>(0.5f);
        auto* rb = g->add_component<RigidBody>();
        rb->set_mass(c.mass);
        rb->set_use_gravity(false);
        rb->angular_drag = 0.0f;
        rb->add_force({c.push, 0, 0}, c.mode);
        fresh.run_frames(1);
        EXPECT_NEAR(rb->velocity().x, c.expected_speed, 1e-4f);
        fresh.run_frames(10);  // forces last one step; nothing slows it afterwards
        EXPECT_NEAR(rb->velocity().x, c.expected_speed, 1e-4f);
    }
}

TEST_F(RigidBodyTest, ImpulseBeforeTheFirstStepIsKept) {
    // Game code releases a figure in the frame its bodies were created.
    GameObject* g = engine().create_object("Bone");
    g->add_component<CapsuleCollider>(0.1f, 0.5f);
    auto* rb = g->add_component<RigidBody>();
    rb->set_mass(2.0f);
    rb->set_use_gravity(false);
    rb->set_kinematic(true);
    rb->set_kinematic(false);
    rb->add_force({0, 0, -2}, ForceMode::impulse);
    EXPECT_NEAR(rb->velocity().z, -1.0f, 1e-5f);
    steps(5);
    EXPECT_NEAR(rb->velocity().z, -1.0f, 1e-4f);
    EXPECT_NEAR(g->transform().position().z, -0.1f, 1e-3f);
}

TEST_F(RigidBodyTest, ForcesOnAKinematicBodyAreIgnored) {
    GameObject* g = box("Held", {0, 3, 0});
    auto* rb = g->get_component<RigidBody>();
    rb->set_kinematic(true);
    rb->add_force({0, 0, 10}, ForceMode::impulse);
    rb->set_velocity({5, 0, 0});
    steps(10);
    EXPECT_EQ(g->transform().position(), glm::vec3(0, 3, 0));
}

TEST_F(RigidBodyTest, SwitchingKinematicStopsAndRestartsFromTheCurrentPose) {
    GameObject* g = box("Switch", {0, 10, 0});
    auto* rb = g->get_component<RigidBody>();
    steps(25);  // half a second of fall
    const float y_when_held = g->transform().position().y;
    EXPECT_LT(y_when_held, 9.0f);
    rb->set_kinematic(true);  // stops at once
    steps(25);
    EXPECT_FLOAT_EQ(g->transform().position().y, y_when_held);
    // Moved by hand while held, then let go: it starts where it was put, at rest.
    g->transform().set_position({2, 20, 0});
    steps(1);
    rb->set_kinematic(false);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    steps(1);
    EXPECT_NEAR(g->transform().position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
    EXPECT_NEAR(g->transform().position().y, 20.0f - 9.81f * 0.02f * 0.02f, 1e-4f);
}

TEST_F(RigidBodyTest, MovingADynamicBodysObjectPutsTheBodyThere) {
    // Game code puts a falling piece back up (a restart): the body jumps there and falls
    // on with the speed it had, rather than snapping back to where physics had it.
    GameObject* g = box("Piece", {0, 20, 0});
    auto* rb = g->get_component<RigidBody>();
    steps(25);
    const float speed = rb->velocity().y;
    ASSERT_LT(speed, -4.0f);
    g->transform().set_position({3, 30, 0});
    steps(1);
    EXPECT_NEAR(g->transform().position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(g->transform().position().y, 30.0f + (speed - 9.81f * 0.02f) * 0.02f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, speed - 9.81f * 0.02f, 1e-3f);
}

TEST_F(RigidBodyTest, GravityCanBeSwitchedOff) {
    GameObject* g = box("Floating", {0, 2, 0});
    g->get_component<RigidBody>()->set_use_gravity(false);
    steps(50);
    EXPECT_FLOAT_EQ(g->transform().position().y, 2.0f);
    g->get_component<RigidBody>()->set_use_gravity(true);
    steps(10);
    EXPECT_LT(g->transform().position().y, 1.99f);
}

TEST_F(RigidBodyTest, WakeUpAfterSleepingOnAMovingGround) {
    GameObject* floor = ground();
    GameObject* b = box("Sleeper", {0, 0.5f, 0});
    auto* rb = b->get_component<RigidBody>();
    steps(200);
    ASSERT_TRUE(rb->is_sleeping());
    // The ground drops away; a sleeping body does not notice until woken.
    floor->transform().set_position({0, -3.5f, 0});
    steps(20);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.01f);
    rb->wake_up();
    EXPECT_FALSE(rb->is_sleeping());
    steps(100);
    EXPECT_NEAR(b->transform().position().y, -2.5f, 0.05f);
}

TEST_F(RigidBodyTest, MeshColliderMakesAFloorAndAConvexBody) {
    // A ramp-less floor from a plane mesh (10 x 10 at y = 0) and a body from a cube mesh.
    GameObject* floor = engine().create_object("Road");
    floor->add_component<MeshCollider>(primitives::plane());
    GameObject* b = engine().create_object("Piece");
    b->transform().set_position({1, 3, 1});
    b->add_component<MeshCollider>(primitives::cube());
    b->add_component<RigidBody>();
    steps(200);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
}

TEST_F(RigidBodyTest, SelfCollisionOffLetsARagdollsOwnBodiesPassThrough) {
    // Each row: two overlapping boxes, a parent bone and its child, or bodies of two
    // separate figures; do they push each other apart?
    struct Case {
        const char* what;
        bool self_collision;
        bool same_figure;
        bool pushed_apart;
    } cases[] = {
        {"one ragdoll, self collision on", true, true, true},
        {"one ragdoll, self collision off", false, true, false},
        {"two ragdolls, self collision off: they still meet", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh(options());
        Engine& e = fresh.engine();
        GameObject* figure_a = e.create_object("FigureA");
        GameObject* figure_b = c.same_figure ? figure_a : e.create_object("FigureB");
        GameObject* a = e.create_object("BoneA", figure_a);
        GameObject* b = e.create_object("BoneB", c.same_figure ? a : figure_b);
        b->transform().set_position({0.3f, 0, 0});  // half inside the other
        for (GameObject* g : {a, b}) {
            g->add_component<BoxCollider>(glm::vec3(1.0f));
            auto* rb = g->add_component<RigidBody>();
            rb->set_use_gravity(false);
            rb->self_collision = c.self_collision;
        }
        fresh.run_frames(60);
        const float gap = std::abs(b->transform().position().x - a->transform().position().x);
        if (c.pushed_apart)
            EXPECT_GT(gap, 0.9f);
        else
            EXPECT_NEAR(gap, 0.3f, 1e-3f);
    }
}

TEST_F(RigidBodyTest, ABoneJoinsItsRagdollWhenItsParentGainsABodyLater) {
    // The parent bone starts as a plain solid, so its child is a ragdoll of its own and the
    // two push apart; once the parent has a body too, both hang from the figure and pass
    // through each other.
    GameObject* figure = engine().create_object("Figure");
    GameObject* parent = engine().create_object("Parent", figure);
    GameObject* child = engine().create_object("Child", parent);
    parent->add_component<BoxCollider>(glm::vec3(1.0f));
    child->add_component<BoxCollider>(glm::vec3(1.0f));
    auto* child_body = child->add_component<RigidBody>();
    child_body->set_use_gravity(false);
    child_body->self_collision = false;
    child->transform().set_local_position({0.3f, 0, 0});
    steps(30);
    EXPECT_GT(child->transform().local_position().x, 0.9f);  // pushed out of the fixed parent

    child->transform().set_local_position({0.3f, 0, 0});
    child_body->set_velocity(glm::vec3(0.0f));
    auto* parent_body = parent->add_component<RigidBody>();
    parent_body->set_use_gravity(false);
    parent_body->self_collision = false;
    steps(30);
    EXPECT_NEAR(child->transform().position().x - parent->transform().position().x, 0.3f, 1e-3f);
}

TEST_F(RigidBodyTest, AKinematicBodyStandingStillSleepsAndStillCarriesWhatRestsOnIt) {
    // A still kinematic platform sleeps, yet a box dropped on it lands and stays on top.
    GameObject* platform = box("Platform", {0, 0, 0}, {4, 1, 4});
    platform->get_component<RigidBody>()->set_kinematic(true);
    steps(10);
    GameObject* dropped = box("Dropped", {0, 3, 0});
    steps(150);
    EXPECT_NEAR(dropped->transform().position().y, 1.0f, 0.03f);
    // Moved again after standing still, it carries the box up with it.
    for (int i = 1; i <= 50; ++i) {
        platform->transform().set_position({0, 0.02f * static_cast<float>(i), 0});
        steps(1);
    }
    EXPECT_NEAR(dropped->transform().position().y, 2.0f, 0.05f);
}

TEST_F(RigidBodyTest, AKinematicBodyWakesWhenMovedAfterStandingStill) {
    // The paddle stands still for a second (asleep), then sweeps through a box at rest.
    ground();
    GameObject* paddle = box("Paddle", {-6, 0.5f, 0});
    auto* rb = paddle->get_component<RigidBody>();
    rb->set_kinematic(true);
    GameObject* pushed = box("Pushed", {-3, 0.5f, 0});
    steps(50);
    for (int i = 0; i < 150; ++i) {
        paddle->transform().set_position({-6 + 0.04f * static_cast<float>(i), 0.5f, 0});
        steps(1);
        ASSERT_NEAR(rb->world_center_of_mass().x, -6 + 0.04f * static_cast<float>(i), 1e-4f);
    }
    EXPECT_GT(pushed->transform().position().x, 0.4f);
}

TEST_F(RigidBodyTest, SameInputsGiveTheSameResult) {
    auto run = [] {
        Harness one(options());
        Engine& e = one.engine();
        ground(e);
        std::vector<GameObject*> boxes;
        for (int i = 0; i < 12; ++i) {
            GameObject* b = e.create_object("Box");
            b->transform().set_position({0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f});
            b->transform().set_euler_angles({10.0f * static_cast<float>(i), 7.0f * static_cast<float>(i), 0});
            b->add_component<BoxCollider>(glm::vec3(1.0f));
            b->add_component<RigidBody>();
            boxes.push_back(b);
        }
        one.run_frames(150);
        std::vector<glm::vec3> out;
        for (auto* b : boxes) out.push_back(b->transform().position());
        return out;
    };
    EXPECT_EQ(run(), run());
}

TEST_F(RigidBodyTest, DestroyedBodyLeavesTheWorld) {
    ground();
    GameObject* b = box("Gone", {0, 3, 0});
    steps(5);
    EXPECT_EQ(world().stats().dynamic_bodies, 1);
    engine().destroy(b);
    steps(1);
    EXPECT_EQ(world().stats().dynamic_bodies, 0);
    EXPECT_EQ(world().stats().objects, 1);  // the ground
    EXPECT_FALSE(world().raycast({{0, 5, 0}, {0, -1, 0}})->object == nullptr);
    EXPECT_EQ(world().raycast({{0, 5, 0}, {0, -1, 0}})->object->name(), "Ground");
}

}  // namespace
}  // namespace nf::test
