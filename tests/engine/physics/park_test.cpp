// Parked ragdolls: a figure's kinematic bones leave the simulation while nothing they
// could meet is near, and everything they touch, push, trigger or are hit by stays as if
// they had never left.

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics/physics_fixture.h"

namespace nf::test {
namespace {

// A root without a body, hips with a kinematic body, a leg jointed below the hips.
struct Figure {
    GameObject* root = nullptr;
    GameObject* hips = nullptr;
    GameObject* leg = nullptr;
    RigidBody* hips_body = nullptr;
    RigidBody* leg_body = nullptr;
};

Figure figure(Engine& e, glm::vec3 at) {
    Figure f;
    f.root = e.create_object("Figure");
    f.root->transform().set_position(at);
    f.hips = e.create_object("Hips", f.root);
    f.hips->transform().set_local_position({0, 1.0f, 0});
    f.hips->add_component<BoxCollider>(glm::vec3(0.4f, 0.3f, 0.3f));
    f.hips_body = f.hips->add_component<RigidBody>();
    f.hips_body->set_kinematic(true);
    f.hips_body->self_collision = false;
    f.leg = e.create_object("Leg", f.hips);
    f.leg->transform().set_local_position({0, -0.2f, 0});
    f.leg->add_component<CapsuleCollider>(0.1f, 0.6f, glm::vec3(0, -0.3f, 0));
    f.leg_body = f.leg->add_component<RigidBody>();
    f.leg_body->set_kinematic(true);
    f.leg_body->self_collision = false;
    f.leg->add_component<Joint>()->connected_body = f.hips_body;
    return f;
}

using ParkTest = PhysicsFixture;

TEST_F(ParkTest, WhatKeepsAStillFigureInTheWorld) {
    struct Case {
        const char* what;
        glm::vec3 other_at;  // relative to the figure's root
        enum { none, dynamic_box, fixed_box, zone, zone_for_triggers, own_root_trigger } other;
        bool parked;
    } cases[] = {
        {"alone on the ground", {}, Case::none, true},
        {"a fixed solid beside it (bones never push those)", {0.6f, 1, 0}, Case::fixed_box, true},
        {"a trigger on its own root (never pairs with its bones)", {}, Case::own_root_trigger, true},
        {"a dynamic box far away", {10, 0.5f, 0}, Case::dynamic_box, true},
        {"a dynamic box at arm's length", {1.5f, 0.5f, 0}, Case::dynamic_box, false},
        {"a fixed trigger it stands next to", {1.2f, 1, 0}, Case::zone, false},
        {"a trigger for triggers only it stands next to (a crowd's hit zone)", {1.2f, 1, 0}, Case::zone_for_triggers, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh(options());
        Engine& e = fresh.engine();
        ground(e);
        Figure f = figure(e, {0, 0, 0});
        if (c.other != Case::none && c.other != Case::own_root_trigger) {
            GameObject* o = e.create_object("Other");
            o->transform().set_position(c.other_at);
            auto* col = o->add_component<BoxCollider>(glm::vec3(0.5f));
            if (c.other == Case::zone || c.other == Case::zone_for_triggers) col->set_trigger(true);
            col->set_meets_only_triggers(c.other == Case::zone_for_triggers);
            if (c.other == Case::dynamic_box) o->add_component<RigidBody>();
        }
        if (c.other == Case::own_root_trigger)
            f.root->add_component<BoxCollider>(glm::vec3(0.6f, 1.8f, 0.5f), glm::vec3(0, 0.9f, 0))->set_trigger(true);
        fresh.run_frames(5);
        const PhysicsStats s = e.system<PhysicsWorld>().stats();
        EXPECT_EQ(s.kinematic_bodies, 2);
        EXPECT_EQ(s.parked_bodies, c.parked ? 2 : 0);
    }
}

TEST_F(ParkTest, AParkedFigureKeepsItsReachWhenOtherBodiesChange) {
    // Another body switched (the world regroups its ragdolls) while the figure is parked:
    // a box then floating in at hip height, arm's length away, still brings it back.
    ground();
    figure(engine(), {0, 0, 0});
    GameObject* other = box("Other", {20, 0.5f, 0});
    other->get_component<RigidBody>()->set_kinematic(true);
    steps(5);
    ASSERT_EQ(world().stats().parked_bodies, 3);
    other->get_component<RigidBody>()->set_kinematic(false);
    steps(2);
    EXPECT_EQ(world().stats().parked_bodies, 2) << "the figure stays parked";
    GameObject* floating = box("Floating", {1.9f, 1.0f, 0}, glm::vec3(0.2f));
    floating->get_component<RigidBody>()->set_use_gravity(false);
    steps(1);
    EXPECT_EQ(world().stats().parked_bodies, 0);
}

TEST_F(ParkTest, AParkedFigureWalkingIntoABoxStillPushesIt) {
    // The same walk with the box there from the start, and with the box put down only
    // once the figure is on its way: parked at first in the second walk, the figure comes
    // back as the box appears, and sweeps it as far as in the first.
    auto walk = [&](int box_at_frame) {
        Harness fresh(options());
        Engine& e = fresh.engine();
        ground(e);
        Figure f = figure(e, {-2, 0, 0});
        GameObject* box = nullptr;
        int parked_on_the_way = 0;
        for (int i = 0; i < 250; ++i) {
            if (i == box_at_frame) {
                box = e.create_object("Box");
                box->transform().set_position({0, 0.5f, 0});
                box->add_component<BoxCollider>(glm::vec3(1.0f));
                box->add_component<RigidBody>()->set_mass(0.5f);
            }
            f.root->transform().set_position({-2 + 0.02f * static_cast<float>(i), 0, 0});
            fresh.run_frames(1);
            parked_on_the_way = std::max(parked_on_the_way, e.system<PhysicsWorld>().stats().parked_bodies);
        }
        return std::make_pair(box->transform().position().x, parked_on_the_way);
    };
    const auto [x_from_start, parked_from_start] = walk(0);
    const auto [x_put_later, parked_put_later] = walk(10);
    EXPECT_EQ(parked_from_start, 0) << "the box was near all along";
    EXPECT_EQ(parked_put_later, 2) << "alone on the first steps";
    EXPECT_GT(x_put_later, 1.0f) << "the figure swept the box ahead of it";
    EXPECT_NEAR(x_put_later, x_from_start, 0.05f);
}

TEST_F(ParkTest, AParkedBoneIsSeenWhereItsAnimationPutIt) {
    ground();
    Figure f = figure(engine(), {0, 0, 0});
    steps(5);
    ASSERT_EQ(world().stats().parked_bodies, 2);
    // Moved while parked, not stepped since: the ray finds the hips at their new place.
    f.root->transform().set_position({3, 0, 0});
    auto hit = world().raycast({{3, 1, -5}, {0, 0, 1}}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, f.hips);
    EXPECT_EQ(hit->rigid_body, f.hips_body);
    EXPECT_NEAR(hit->point.z, -0.15f, 1e-3f);
    EXPECT_FALSE(world().raycast({{0, 1, -5}, {0, 0, 1}}, 10.0f)) << "nothing left where it stood";
    // Walked into a trigger while parked, its bone still enters it.
    GameObject* zone = engine().create_object("Zone");
    zone->transform().set_position({8, 1, 0});
    zone->add_component<BoxCollider>(glm::vec3(1.0f))->set_trigger(true);
    auto* spy = f.hips->add_component<TriggerCount>();
    steps(5);
    for (int i = 0; i <= 50; ++i) {
        f.root->transform().set_position({3 + 0.1f * static_cast<float>(i), 0, 0});
        steps(1);
    }
    EXPECT_EQ(spy->hits, 1);
}

TEST_F(ParkTest, AReleasedFigureStartsFromItsAnimatedPoseAndFalls) {
    ground();
    Figure f = figure(engine(), {0, 0, 0});
    steps(5);
    ASSERT_EQ(world().stats().parked_bodies, 2);
    // Animated while parked: carried elsewhere, the leg swung forward (within its cone).
    f.root->transform().set_position({2, 0.5f, 1});
    f.leg->transform().set_local_rotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0)));
    steps(1);
    const glm::vec3 hips_at = f.hips->transform().position();
    const glm::quat leg_turn = f.leg->transform().rotation();
    f.hips_body->set_kinematic(false);
    f.leg_body->set_kinematic(false);
    EXPECT_EQ(world().stats().parked_bodies, 0);
    steps(1);
    // One step of falling from the animated pose, not from where the bodies were parked.
    EXPECT_NEAR(glm::distance(f.hips->transform().position(), hips_at), 0.0f, 0.02f);
    EXPECT_GT(std::abs(glm::dot(f.leg->transform().rotation(), leg_turn)), 0.999f);
    steps(100);
    EXPECT_LT(f.hips->transform().position().y, 0.8f) << "it fell";
    EXPECT_NEAR(f.hips->transform().position().x, 2.0f, 0.6f);
    // Its joint came back with it: pulled sideways, the hips drag the leg along.
    f.hips_body->add_force({0, 0, 3}, ForceMode::velocity_change);
    steps(30);
    EXPECT_GT(f.hips->transform().position().z, 1.3f);
    EXPECT_NEAR(glm::distance(f.leg->transform().position(), f.hips->transform().position()), 0.2f, 0.05f);
    EXPECT_EQ(world().stats().parked_bodies, 0);
}

}  // namespace
}  // namespace nf::test
