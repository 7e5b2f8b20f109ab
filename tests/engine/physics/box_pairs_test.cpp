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


// A plain Bullet world: a floor, a ring of still boxes, and a shower of thin spinning
// boxes dropped in a narrow column, so they pass close by each other and pile up.
struct Shower : PlainWorld {
    btBoxShape floor_shape{btVector3(2.0f, 0.1f, 2.0f)};
    btBoxShape piece_shape{btVector3(0.03f, 0.009f, 0.03f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    // Bullet's own pieces, or the engine's: its box pairs and its solver.
    explicit Shower(bool engines) : PlainWorld(engines) {
        if (engines) physics_detail::use_quick_box_pairs(dispatcher);
        add(0.0f, &floor_shape, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.1f, 0)), {});
        // Still pieces the shower passes and hits on its way down, as on a candy's rim.
        for (int i = 0; i < 12; ++i) {
            const float a = 0.5236f * static_cast<float>(i);
            btRigidBody* b = add(0.0f, &piece_shape, btTransform(btQuaternion::getIdentity(),
                                                                 btVector3(0.1f * std::cos(a), 0.15f, 0.1f * std::sin(a))), {});
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b->setActivationState(DISABLE_DEACTIVATION);
        }
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        btVector3 inertia;
        piece_shape.calculateLocalInertia(0.02f, inertia);
        for (int i = 0; i < 80; ++i) {
            const btVector3 at(0.12f * u(rng), 0.3f + 0.04f * static_cast<float>(i), 0.12f * u(rng));
            btRigidBody* b = add(0.02f, &piece_shape, btTransform(btQuaternion(u(rng), u(rng), u(rng)), at), inertia);
            b->setAngularVelocity(btVector3(6.0f * u(rng), 2.0f * u(rng), 6.0f * u(rng)));
        }
    }
    btRigidBody* add(float mass, btCollisionShape* shape, const btTransform& at, const btVector3& inertia) {
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        ci.m_startWorldTransform = at;
        bodies.push_back(std::make_unique<btRigidBody>(ci));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    ~Shower() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};

// Skipping Bullet's box-box test for boxes apart, and the solver's set-up for manifolds
// without contacts, must leave every step as Bullet's own gives it, bit for bit: the
// same contacts, the same bounces, the same heap.
TEST(BoxPairs, BoxesApartSkipTheTestAndEveryStepStaysBulletsOwn) {
    auto bullet = std::make_unique<Shower>(false);
    auto quick = std::make_unique<Shower>(true);
    long pairs = 0, apart = 0, touching = 0;
    for (int step = 0; step < 300; ++step) {
        bullet->world.stepSimulation(1.0f / 50.0f, 1, 1.0f / 50.0f);
        quick->world.stepSimulation(1.0f / 50.0f, 1, 1.0f / 50.0f);
        for (std::size_t i = 0; i < bullet->bodies.size(); ++i)
            ASSERT_TRUE(same_bits(bullet->bodies[i]->getWorldTransform(), quick->bodies[i]->getWorldTransform()))
                << "body " << i << " at step " << step;
        ASSERT_EQ(bullet->dispatcher.getNumManifolds(), quick->dispatcher.getNumManifolds()) << "step " << step;
        for (int m = 0; m < quick->dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* mf = quick->dispatcher.getManifoldByIndexInternal(m);
            btVector3 a_lo, a_hi, b_lo, b_hi;
            mf->getBody0()->getCollisionShape()->getAabb(mf->getBody0()->getWorldTransform(), a_lo, a_hi);
            mf->getBody1()->getCollisionShape()->getAabb(mf->getBody1()->getWorldTransform(), b_lo, b_hi);
            ++pairs;
            touching += mf->getNumContacts() > 0;
            apart += mf->getNumContacts() == 0 && !TestAabbAgainstAabb2(a_lo, a_hi, b_lo, b_hi);
        }
    }
    // The shower reached both kinds of pair, many times over. Counts, not shares: how
    // the shower scatters depends on the last bits of its start (a sanitizer build's
    // float code differs), and the shares move with it while both kinds stay plentiful.
    EXPECT_GT(pairs, 100000);
    EXPECT_GT(apart, 20000);
    EXPECT_GT(touching, 2000);
}

}  // namespace
}  // namespace nf::test
