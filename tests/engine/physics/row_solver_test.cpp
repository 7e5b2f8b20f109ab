#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "engine/physics/box_pairs.h"
#include "engine/physics/row_solver.h"
#include "tests/engine/physics/plain_world.h"
#include "tests/engine/physics/same_bits.h"

namespace nf::test {
namespace {


// The world's row updates must give Bullet's own floats bit for bit: the same step,
// the same ragdoll. Rows drawn at random, with impulses that land below, inside and
// above their limits, and with a fixed body (no original body) on either side.
TEST(SolverRows, GiveBulletsOwnResultsBitForBit) {
    btSequentialImpulseConstraintSolver bullet;
    const btSingleConstraintRowSolver reference[2] = {bullet.getScalarConstraintRowSolverGeneric(),
                                                      bullet.getScalarConstraintRowSolverLowerLimit()};
    const btSingleConstraintRowSolver ours[2] = {&physics_detail::solve_row, &physics_detail::solve_row_lower_limit};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    auto vec = [&] { return btVector3(u(rng), u(rng), u(rng)); };
    btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, nullptr);
    btRigidBody dummy(ci);
    int clamped_low = 0, clamped_high = 0, inside = 0;
    for (int i = 0; i < 20000; ++i) {
        btSolverBody a{}, b{};
        for (btSolverBody* s : {&a, &b}) {
            s->m_worldTransform.setIdentity();  // its constructor leaves it unset; the rows never read it
            s->m_deltaLinearVelocity = vec();
            s->m_deltaAngularVelocity = vec();
            s->m_invMass = btVector3(1, 1, 1) * (0.1f + std::abs(u(rng)));
            s->m_linearFactor = btVector3(1, 1, 1);
            s->m_angularFactor = (i % 7 == 0) ? btVector3(1, 0, 1) : btVector3(1, 1, 1);
            s->m_originalBody = &dummy;
        }
        if (i % 5 == 0) (i % 10 == 0 ? a : b).m_originalBody = nullptr;
        btSolverConstraint c{};
        c.m_contactNormal1 = vec();
        c.m_contactNormal2 = -c.m_contactNormal1;
        c.m_relpos1CrossNormal = vec();
        c.m_relpos2CrossNormal = vec();
        c.m_angularComponentA = vec();
        c.m_angularComponentB = vec();
        c.m_appliedImpulse = u(rng);
        c.m_rhs = 4.0f * u(rng);
        c.m_cfm = std::abs(u(rng)) * 0.01f;
        c.m_jacDiagABInv = 0.05f + std::abs(u(rng));
        c.m_lowerLimit = -std::abs(u(rng));
        c.m_upperLimit = std::abs(u(rng));
        for (int kind = 0; kind < 2; ++kind) {
            btSolverBody a1 = a, b1 = b, a2 = a, b2 = b;
            btSolverConstraint c1 = c, c2 = c;
            const float r1 = reference[kind](a1, b1, c1);
            const float r2 = ours[kind](a2, b2, c2);
            ASSERT_TRUE(same_bits(r1, r2)) << "row " << i << " kind " << kind;
            ASSERT_TRUE(same_bits(static_cast<float>(c1.m_appliedImpulse), static_cast<float>(c2.m_appliedImpulse)));
            ASSERT_TRUE(same_bits(a1.m_deltaLinearVelocity, a2.m_deltaLinearVelocity));
            ASSERT_TRUE(same_bits(a1.m_deltaAngularVelocity, a2.m_deltaAngularVelocity));
            ASSERT_TRUE(same_bits(b1.m_deltaLinearVelocity, b2.m_deltaLinearVelocity));
            ASSERT_TRUE(same_bits(b1.m_deltaAngularVelocity, b2.m_deltaAngularVelocity));
            if (kind == 0) {
                const float applied = c1.m_appliedImpulse;
                if (applied == c.m_lowerLimit)
                    ++clamped_low;
                else if (applied == c.m_upperLimit)
                    ++clamped_high;
                else
                    ++inside;
            }
        }
    }
    // The draw reached every branch of the clamp.
    EXPECT_GT(clamped_low, 1000);
    EXPECT_GT(clamped_high, 1000);
    EXPECT_GT(inside, 1000);
}



// A plain Bullet world of ragdoll-like chains: capsules joined by cone twists and
// hinges, both with limits, dropped in a heap onto a floor and onto each other with
// loose balls and hulls among them, and a kinematic bar sweeping through the heap, as a
// figure's bones walk through corpses.
struct Heap : PlainWorld {
    btBoxShape floor_shape{btVector3(7.0f, 0.1f, 7.0f)};
    btCapsuleShape bone_shape{0.08f, 0.3f};
    btBoxShape bar_shape{btVector3(0.1f, 0.3f, 1.2f)};
    btSphereShape ball_shape{0.12f};
    btConvexHullShape hull_shape;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    btRigidBody* bar = nullptr;

    // apart: the chains fall side by side, each its own group of rows, instead of on
    // top of each other.
    Heap(bool engines, bool apart) : PlainWorld(engines) {
        if (engines) {
            physics_detail::use_quick_box_pairs(dispatcher);
            physics_detail::use_quick_convex_pairs(dispatcher);
        }
        world.getSolverInfo().m_numIterations = 20;
        for (const btVector3& p : {btVector3(0.1f, 0, 0.1f), btVector3(-0.1f, 0, 0.1f), btVector3(0, 0.15f, -0.1f),
                                   btVector3(0, -0.05f, 0)})
            hull_shape.addPoint(p);
        add(0.0f, &floor_shape, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.1f, 0)));
        bar = add(0.0f, &bar_shape, btTransform(btQuaternion::getIdentity(), btVector3(-1.5f, 0.3f, 0)));
        bar->setCollisionFlags(bar->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        bar->setActivationState(DISABLE_DEACTIVATION);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        for (int chain = 0; chain < 8; ++chain) {
            btVector3 base(0.4f * u(rng), 0.5f + 0.45f * static_cast<float>(chain), 0.4f * u(rng));
            if (apart) base = btVector3(1.7f * static_cast<float>(chain) - 6.0f, 0.5f, base.z());
            const btQuaternion lie(btVector3(u(rng), 0.2f * u(rng), u(rng)).normalized(), 1.5f + 0.3f * u(rng));
            btRigidBody* previous = nullptr;
            for (int bone = 0; bone < 5; ++bone) {
                const btVector3 at = base + quatRotate(lie, btVector3(0, 0.46f * static_cast<float>(bone), 0));
                btRigidBody* b = add(1.0f, &bone_shape, btTransform(lie, at));
                b->setAngularVelocity(btVector3(2.0f * u(rng), u(rng), 2.0f * u(rng)));
                if (previous) {
                    const btTransform in_previous(btQuaternion::getIdentity(), btVector3(0, 0.23f, 0));
                    const btTransform in_own(btQuaternion::getIdentity(), btVector3(0, -0.23f, 0));
                    if (bone % 2) {
                        auto c = std::make_unique<btConeTwistConstraint>(*previous, *b, in_previous, in_own);
                        c->setLimit(0.5f, 0.4f, 0.3f);
                        joints.push_back(std::move(c));
                    } else {
                        auto h = std::make_unique<btHingeConstraint>(*previous, *b, in_previous, in_own, false);
                        h->setLimit(-0.2f, 1.2f);
                        joints.push_back(std::move(h));
                    }
                    world.addConstraint(joints.back().get(), true);
                }
                previous = b;
            }
            add(0.5f, chain % 2 ? static_cast<btCollisionShape*>(&ball_shape) : &hull_shape,
                btTransform(lie, base + btVector3(0.3f * u(rng), 0.3f, 0.3f * u(rng))));
        }
    }
    btRigidBody* add(float mass, btCollisionShape* shape, const btTransform& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        ci.m_startWorldTransform = at;
        ci.m_friction = 0.8f;
        bodies.push_back(std::make_unique<btRigidBody>(ci));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    void step(int n) {
        btTransform t = bar->getWorldTransform();
        t.setOrigin(btVector3(-1.5f + 0.01f * static_cast<float>(n % 300), 0.3f, 0));
        bar->setWorldTransform(t);
        world.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
    }
    ~Heap() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};

// The engine's solver pass (its own loop over the rows) and its pairs that skip the
// distance test for shapes apart must leave every step of a heap of jointed chains as
// Bullet's own leave it, bit for bit: joint rows at and inside their limits, contacts,
// friction, a kinematic body pushing through, pairs coming near and going apart.
TEST(SolverRows, AJointedHeapStepsAsBulletsOwnStepsIt) {
    // The quick convex pairs stand in for Bullet's convex pair test, nothing else.
    {
        btDefaultCollisionConfiguration config;
        const int kinds[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                             CONVEX_HULL_SHAPE_PROXYTYPE};
        for (int a : kinds) {
            for (int b : kinds) {
                if (a != b || (a != BOX_SHAPE_PROXYTYPE && a != SPHERE_SHAPE_PROXYTYPE)) {
                    EXPECT_EQ(config.getCollisionAlgorithmCreateFunc(a, b),
                              config.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE))
                        << a << " " << b;
                }
            }
        }
    }
    for (const bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "chains apart" : "chains heaped");
        auto bullet = std::make_unique<Heap>(false, apart);
        auto engine = std::make_unique<Heap>(true, apart);
        long touching = 0, bar_touches = 0, empty = 0;
        int most_groups = 0;
        for (int step = 0; step < 400; ++step) {
            bullet->step(step);
            engine->step(step);
            most_groups = std::max(most_groups, engine->engine_solver.last_groups());
            for (std::size_t i = 0; i < bullet->bodies.size(); ++i)
                ASSERT_TRUE(same_bits(bullet->bodies[i]->getWorldTransform(), engine->bodies[i]->getWorldTransform()))
                    << "body " << i << " at step " << step;
            ASSERT_EQ(bullet->dispatcher.getNumManifolds(), engine->dispatcher.getNumManifolds()) << "step " << step;
            for (int m = 0; m < engine->dispatcher.getNumManifolds(); ++m) {
                const btPersistentManifold* mf = engine->dispatcher.getManifoldByIndexInternal(m);
                ASSERT_EQ(mf->getNumContacts(), bullet->dispatcher.getManifoldByIndexInternal(m)->getNumContacts());
                if (mf->getNumContacts() == 0) {
                    ++empty;
                    continue;
                }
                ++touching;
                bar_touches += mf->getBody0() == engine->bar || mf->getBody1() == engine->bar;
            }
        }
        // The heap was a heap: chains lay on the floor and on each other, the bar met
        // them, and many pairs the broadphase kept had no contact (the ones the quick
        // pairs skip). Apart, the solver took the rows of several chains in turns.
        EXPECT_GT(touching, 4000);
        EXPECT_GT(bar_touches, 50);
        EXPECT_GT(empty, 4000);
        if (apart) {
            EXPECT_GE(most_groups, 6);
        }
    }
}

}  // namespace
}  // namespace nf::test
