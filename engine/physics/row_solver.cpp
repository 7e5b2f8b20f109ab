// The solver's inner loop: one projected Gauss-Seidel update of one constraint row,
// run 20 times a step for every row of every awake ragdoll (its joints and its contacts).
// The system's Bullet is built without SIMD, so its own row update reads and writes each
// vector a float at a time; this one moves the vectors four floats at once. The
// arithmetic is Bullet's, operation for operation (each dot product summed x, y, then z;
// the impulse clamped the same way), so a step gives the same floats, bit for bit.

#include "engine/physics/row_solver.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace nf::physics_detail {

#if defined(__SSE2__)

namespace {

inline __m128 load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

// a.x * b.x + a.y * b.y + a.z * b.z, summed in that order, in the lowest lane.
inline __m128 dot3(__m128 a, __m128 b) {
    const __m128 p = _mm_mul_ps(a, b);
    const __m128 xy = _mm_add_ss(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_add_ss(xy, _mm_movehl_ps(p, p));
}

// What the row's change of impulse is before clamping: rhs - applied * cfm, less both
// bodies' relative velocity along the row scaled by the row's inverse effective mass.
inline float unclamped(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& c) {
    const __m128 va = _mm_add_ss(dot3(load(c.m_contactNormal1), load(a.m_deltaLinearVelocity)),
                                 dot3(load(c.m_relpos1CrossNormal), load(a.m_deltaAngularVelocity)));
    const __m128 vb = _mm_add_ss(dot3(load(c.m_contactNormal2), load(b.m_deltaLinearVelocity)),
                                 dot3(load(c.m_relpos2CrossNormal), load(b.m_deltaAngularVelocity)));
    float d = c.m_rhs - static_cast<float>(c.m_appliedImpulse) * c.m_cfm;
    d -= _mm_cvtss_f32(va) * c.m_jacDiagABInv;
    d -= _mm_cvtss_f32(vb) * c.m_jacDiagABInv;
    return d;
}

// The fourth float of a vector is left as it was.
inline void add3(btVector3& v, __m128 delta) {
    const __m128 keep_w = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    _mm_storeu_ps(v.m_floats, _mm_add_ps(load(v), _mm_and_ps(delta, keep_w)));
}

inline void apply(btSolverBody& body, const btVector3& normal, const btVector3& angular, float impulse) {
    if (!body.m_originalBody) return;
    const __m128 m = _mm_set1_ps(impulse);
    // (normal * inverse mass) * impulse * linear factor, and angular * (impulse * angular factor).
    add3(body.m_deltaLinearVelocity,
         _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(load(normal), load(body.m_invMass)), m), load(body.m_linearFactor)));
    add3(body.m_deltaAngularVelocity, _mm_mul_ps(load(angular), _mm_mul_ps(m, load(body.m_angularFactor))));
}

inline btScalar finish(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c, float d) {
    apply(a, c.m_contactNormal1, c.m_angularComponentA, d);
    apply(b, c.m_contactNormal2, c.m_angularComponentB, d);
    return static_cast<btScalar>(d * (1. / c.m_jacDiagABInv));
}

inline btScalar row_generic(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    float d = unclamped(a, b, c);
    const float sum = static_cast<float>(c.m_appliedImpulse) + d;
    if (sum < c.m_lowerLimit) {
        d = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (sum > c.m_upperLimit) {
        d = c.m_upperLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    return finish(a, b, c, d);
}

inline btScalar row_lower_limit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    float d = unclamped(a, b, c);
    const float sum = static_cast<float>(c.m_appliedImpulse) + d;
    if (sum < c.m_lowerLimit) {
        d = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    return finish(a, b, c, d);
}

// Bullet calls each enabled joint's solveConstraintObsolete every iteration; a hinge's
// and a cone twist's do nothing unless built for the old solver, and one built so has no
// rows. Any other kind of joint takes Bullet's own pass.
bool only_row_joints(btTypedConstraint** constraints, int n) {
    for (int i = 0; i < n; ++i) {
        const btTypedConstraintType t = constraints[i]->getConstraintType();
        if (t != HINGE_CONSTRAINT_TYPE && t != CONETWIST_CONSTRAINT_TYPE) return false;
    }
    return true;
}

}  // namespace

btScalar solve_row(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) { return row_generic(a, b, c); }

btScalar solve_row_lower_limit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return row_lower_limit(a, b, c);
}

// Bullet's pass in Bullet's order: the joint rows, then the contacts, then their friction
// (limited by the contact's impulse so far), then rolling friction; the largest squared
// change is what Bullet's early stop compares.
btScalar RowSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int num_bodies,
                                         btPersistentManifold** manifolds, int num_manifolds,
                                         btTypedConstraint** constraints, int num_constraints,
                                         const btContactSolverInfo& info, btIDebugDraw* draw) {
    if ((info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)) ||
        !only_row_joints(constraints, num_constraints) || m_tmpSolverBodyPool.size() == 0)
        return btSequentialImpulseConstraintSolver::solveSingleIteration(
            iteration, bodies, num_bodies, manifolds, num_manifolds, constraints, num_constraints, info, draw);
    btSolverBody* const pool = &m_tmpSolverBodyPool[0];
    btScalar worst = 0.0f;
    const int joint_rows = m_tmpSolverNonContactConstraintPool.size();
    for (int j = 0; j < joint_rows; ++j) {
        btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        if (iteration < c.m_overrideNumSolverIterations) {
            const btScalar r = row_generic(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c);
            worst = btMax(worst, r * r);
        }
    }
    if (iteration >= info.m_numIterations) return worst;
    const int contacts = m_tmpSolverContactConstraintPool.size();
    for (int j = 0; j < contacts; ++j) {
        const btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
        const btScalar r = row_lower_limit(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c);
        worst = btMax(worst, r * r);
    }
    const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
    for (int j = 0; j < frictions; ++j) {
        btSolverConstraint& c = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
        const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            c.m_lowerLimit = -(c.m_friction * total);
            c.m_upperLimit = c.m_friction * total;
            const btScalar r = row_generic(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c);
            worst = btMax(worst, r * r);
        }
    }
    const int rolling = m_tmpSolverContactRollingFrictionConstraintPool.size();
    for (int j = 0; j < rolling; ++j) {
        btSolverConstraint& c = m_tmpSolverContactRollingFrictionConstraintPool[j];
        const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            btScalar most = c.m_friction * total;
            if (most > c.m_friction) most = c.m_friction;
            c.m_lowerLimit = -most;
            c.m_upperLimit = most;
            const btScalar r = row_generic(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c);
            worst = btMax(worst, r * r);
        }
    }
    return worst;
}

void RowSolver::use_rows() {
    setConstraintRowSolverGeneric(&solve_row);
    setConstraintRowSolverLowerLimit(&solve_row_lower_limit);
}

#else
// Without SSE (the browser build, other processors) Bullet's own rows run, and these
// name them, so both builds give the same floats.

namespace {
btSequentialImpulseConstraintSolver& scalar_rows() {
    static btSequentialImpulseConstraintSolver solver;
    return solver;
}
}  // namespace

btScalar solve_row(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return scalar_rows().getScalarConstraintRowSolverGeneric()(a, b, c);
}

btScalar solve_row_lower_limit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return scalar_rows().getScalarConstraintRowSolverLowerLimit()(a, b, c);
}

void RowSolver::use_rows() {}

btScalar RowSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int num_bodies,
                                         btPersistentManifold** manifolds, int num_manifolds,
                                         btTypedConstraint** constraints, int num_constraints,
                                         const btContactSolverInfo& info, btIDebugDraw* draw) {
    return btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, num_bodies, manifolds, num_manifolds, constraints, num_constraints, info, draw);
}

#endif

}  // namespace nf::physics_detail
