// A ragdoll at rest: it falls asleep as one and stays asleep while figures move past it
// without touching it; a touch, another body or game code wakes it, and it then moves
// as any awake body does.

#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace nf::test {
namespace {

// A shot figure: a root without a body, dynamic hips, a leg jointed below them.
struct Corpse {
    GameObject* root = nullptr;
    GameObject* hips = nullptr;
    GameObject* leg = nullptr;
    RigidBody* hips_body = nullptr;
    RigidBody* leg_body = nullptr;
    bool asleep() const { return hips_body->is_sleeping() && leg_body->is_sleeping(); }
};

Corpse corpse(Engine& e, glm::vec3 at) {
    Corpse c;
    c.root = e.create_object("Corpse");
    c.root->transform().set_position(at);
    c.hips = e.create_object("Hips", c.root);
    c.hips->transform().set_local_position({0, 0.2f, 0});
    c.hips->add_component<BoxCollider>(glm::vec3(0.6f, 0.3f, 0.4f));
    c.hips_body = c.hips->add_component<RigidBody>();
    c.hips_body->set_mass(4.0f);
    c.hips_body->self_collision = false;
    c.leg = e.create_object("Leg", c.hips);
    c.leg->transform().set_local_position({0.3f, 0, 0});
    c.leg->add_component<CapsuleCollider>(0.1f, 0.6f, glm::vec3(0.3f, 0, 0), Axis::x);
    c.leg_body = c.leg->add_component<RigidBody>();
    c.leg_body->set_mass(1.5f);
    c.leg_body->self_collision = false;
    c.leg->add_component<Joint>()->connected_body = c.hips_body;
    return c;
}

using RestTest = PhysicsFixture;

TEST_F(RestTest, ARagdollLyingStillFallsAsleepAsOne) {
    ground();
    const Corpse c = corpse(engine(), {0, 0, 0});
    // Two seconds below the thresholds after it has come down.
    double slept = -1.0;
    for (int i = 1; i <= 300 && slept < 0.0; ++i) {
        steps(1);
        if (c.asleep()) slept = i * 0.02;
    }
    EXPECT_GT(slept, 2.0);
    EXPECT_LT(slept, 4.0);
    EXPECT_EQ(world().stats().awake_bodies, 0);
}

TEST_F(RestTest, WhatWakesARagdollAtRest) {
    // A still corpse, then for two seconds something near it; the table says whether it
    // wakes and at least how far its hips then move from where they lay.
    struct Case {
        const char* what;
        enum { pass_over, sweep_through, dynamic_drop, impulse, velocity } by;
        bool wakes;
        float moves;  // m, at least (0: not at all)
    } cases[] = {
        {"a kinematic limb sweeping over it 5 cm clear (inside its stretched box)", Case::pass_over, false, 0.0f},
        {"a kinematic limb sweeping through it: swept ahead", Case::sweep_through, true, 0.3f},
        {"a dynamic box dropped on it: jolted", Case::dynamic_drop, true, 1e-5f},
        {"an impulse from game code", Case::impulse, true, 0.1f},
        {"a velocity set by game code", Case::velocity, true, 0.1f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Harness fresh(options());
        Engine& e = fresh.engine();
        ground(e);
        const Corpse c = corpse(e, {0, 0, 0});
        fresh.run_frames(250);
        ASSERT_TRUE(c.asleep());
        const glm::vec3 lay = c.hips->transform().position();
        const float top = lay.y + 0.15f;  // the top of the hips
        GameObject* limb = nullptr;
        if (k.by == Case::pass_over || k.by == Case::sweep_through) {
            limb = e.create_object("Limb");
            limb->add_component<BoxCollider>(glm::vec3(0.5f));
            limb->add_component<RigidBody>()->set_kinematic(true);
            limb->transform().set_position({lay.x - 2.0f, top + 1.0f, lay.z});
        }
        if (k.by == Case::dynamic_drop) {
            GameObject* b = e.create_object("Box");
            b->transform().set_position({lay.x, top + 1.0f, lay.z});
            b->add_component<BoxCollider>(glm::vec3(0.3f));
            b->add_component<RigidBody>()->set_mass(3.0f);
        }
        if (k.by == Case::impulse) c.hips_body->add_force({0, 0, 8}, ForceMode::impulse);
        if (k.by == Case::velocity) c.hips_body->set_velocity({0, 0, 2});
        bool woke = false;
        for (int i = 0; i < 100; ++i) {
            const float t = static_cast<float>(i) * 0.02f;
            if (k.by == Case::pass_over)  // at 2 m/s, its bottom 5 cm above the hips
                limb->transform().set_position({lay.x - 1.5f + 2.0f * t, top + 0.05f + 0.25f, lay.z});
            if (k.by == Case::sweep_through)  // from the side, low over the ground, at 2 m/s
                limb->transform().set_position({lay.x - 2.0f + 2.0f * t, 0.25f, lay.z});
            fresh.run_frames(1);
            woke = woke || !c.hips_body->is_sleeping();
        }
        EXPECT_EQ(woke, k.wakes);
        const float moved = glm::distance(c.hips->transform().position(), lay);
        if (k.moves > 0.0f) {
            EXPECT_GT(moved, k.moves);
        } else {
            EXPECT_EQ(moved, 0.0f);
        }
        if (k.by == Case::sweep_through) {
            EXPECT_GT(c.hips->transform().position().x, lay.x + 0.3f) << "swept ahead";
        }
    }
}

TEST_F(RestTest, AFigureMovingBesideASettlingRagdollDoesNotKeepItAwake) {
    // A limb sweeping to and fro just above the corpse from its fall on, never touching
    // it: the corpse still falls asleep as soon as it would alone.
    auto with_limb = [&](bool limb_there) {
        Harness fresh(options());
        Engine& e = fresh.engine();
        ground(e);
        const Corpse c = corpse(e, {0, 0, 0});
        GameObject* limb = nullptr;
        if (limb_there) {
            limb = e.create_object("Limb");
            limb->add_component<BoxCollider>(glm::vec3(0.5f));
            limb->add_component<RigidBody>()->set_kinematic(true);
        }
        for (int i = 0; i < 400; ++i) {
            const float t = static_cast<float>(i) * 0.02f;
            // Its bottom 5 cm above the hips as they lie (their top at 0.3 m).
            if (limb) limb->transform().set_position({1.2f * std::sin(t * 3.0f), 0.3f + 0.05f + 0.25f, 0});
            fresh.run_frames(1);
            if (c.asleep()) return t;
        }
        return -1.0f;
    };
    const float alone = with_limb(false);
    const float beside = with_limb(true);
    ASSERT_GT(alone, 0.0f);
    EXPECT_GT(beside, 0.0f) << "it fell asleep with the limb moving above it";
    EXPECT_NEAR(beside, alone, 0.5f);
}

}  // namespace
}  // namespace nf::test
