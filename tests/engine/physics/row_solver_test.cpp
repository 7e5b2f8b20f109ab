#include <cstring>
#include <random>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "engine/physics/row_solver.h"

namespace nf::test {
namespace {

bool same_bits(const btVector3& a, const btVector3& b) { return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(float)) == 0; }
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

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

}  // namespace
}  // namespace nf::test
