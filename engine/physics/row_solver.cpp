// The solver's inner loop: one projected Gauss-Seidel update of one constraint row,
// run 20 times a step for every row of every awake ragdoll (its joints and its contacts).
// The system's Bullet is built without SIMD, so its own row update reads and writes each
// vector a float at a time; this one moves the vectors four floats at once. The
// arithmetic is Bullet's, operation for operation (each dot product summed x, y, then z;
// the impulse clamped the same way), so a step gives the same floats, bit for bit.

#include "engine/physics/row_solver.h"

#include <algorithm>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace nf::physics_detail {

#if defined(__SSE2__)

namespace {

[[gnu::always_inline]] inline __m128 load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

// a.x * b.x + a.y * b.y + a.z * b.z, summed in that order, in the lowest lane.
[[gnu::always_inline]] inline __m128 dot3(__m128 a, __m128 b) {
    const __m128 p = _mm_mul_ps(a, b);
    const __m128 xy = _mm_add_ss(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_add_ss(xy, _mm_movehl_ps(p, p));
}

// What the row's change of impulse is before clamping: rhs - applied * cfm, less both
// bodies' relative velocity along the row scaled by the row's inverse effective mass.
[[gnu::always_inline]] inline float unclamped(const btSolverBody& a, const btSolverBody& b,
                                              const btSolverConstraint& c) {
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
[[gnu::always_inline]] inline void add3(btVector3& v, __m128 delta) {
    const __m128 keep_w = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    _mm_storeu_ps(v.m_floats, _mm_add_ps(load(v), _mm_and_ps(delta, keep_w)));
}

[[gnu::always_inline]] inline void apply(btSolverBody& body, const btVector3& normal, const btVector3& angular,
                                         float impulse) {
    if (!body.m_originalBody) return;
    const __m128 m = _mm_set1_ps(impulse);
    // (normal * inverse mass) * impulse * linear factor, and angular * (impulse * angular factor).
    add3(body.m_deltaLinearVelocity,
         _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(load(normal), load(body.m_invMass)), m), load(body.m_linearFactor)));
    add3(body.m_deltaAngularVelocity, _mm_mul_ps(load(angular), _mm_mul_ps(m, load(body.m_angularFactor))));
}

// The row's change of impulse as Bullet reports it for its early stop.
[[gnu::always_inline]] inline btScalar residual(const btSolverConstraint& c, float d) {
    return static_cast<btScalar>(d * (1. / c.m_jacDiagABInv));
}

// Applies the clamped change d to both bodies and gives it back.
[[gnu::always_inline]] inline float finish(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c, float d) {
    apply(a, c.m_contactNormal1, c.m_angularComponentA, d);
    apply(b, c.m_contactNormal2, c.m_angularComponentB, d);
    return d;
}

// Inlined in the pass: a call per row costs about what the row does.
[[gnu::always_inline]] inline float row_generic(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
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

[[gnu::always_inline]] inline float row_lower_limit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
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

btScalar solve_row(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return residual(c, row_generic(a, b, c));
}

btScalar solve_row_lower_limit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return residual(c, row_lower_limit(a, b, c));
}

// Bullet's pass: the joint rows, then the contacts, then their friction (limited by the
// contact's impulse so far), then rolling friction, each in Bullet's order within a group
// of rows (see interleave_groups); Bullet's early stop compares the rows' squared
// changes folded in its order.
btScalar RowSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int num_bodies,
                                         btPersistentManifold** manifolds, int num_manifolds,
                                         btTypedConstraint** constraints, int num_constraints,
                                         const btContactSolverInfo& info, btIDebugDraw* draw) {
    if ((info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)) ||
        !only_row_joints(constraints, num_constraints) || m_tmpSolverBodyPool.size() == 0 || m_mode == Mode::bullet ||
        (m_mode == Mode::mixed && !interleaved()))
        return btSequentialImpulseConstraintSolver::solveSingleIteration(
            iteration, bodies, num_bodies, manifolds, num_manifolds, constraints, num_constraints, info, draw);
    return m_mode == Mode::mixed ? pass<true>(iteration, info) : pass<false>(iteration, info);
}

// The pass proper: in Bullet's order, or mixed (the rows' orders from interleave_groups).
template <bool Mixed>
btScalar RowSolver::pass(int iteration, const btContactSolverInfo& info) {
    btSolverBody* const pool = &m_tmpSolverBodyPool[0];
    const int joint_rows = m_tmpSolverNonContactConstraintPool.size();
    const int contacts = m_tmpSolverContactConstraintPool.size();
    const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
    const int rolling = m_tmpSolverContactRollingFrictionConstraintPool.size();
    // Mixed, each row's squared change is kept at its place in Bullet's pass (a row the
    // pass leaves out: below zero). Bullet folds them with btMax in its order; without a
    // NaN among them that is their largest in any order, and with one the fold is redone
    // in Bullet's order (a NaN row drops what came before it).
    if (Mixed) m_squares.resize(joint_rows + contacts + frictions + rolling);
    float* const squares = m_squares.data();
    btScalar worst = 0.0f;
    btScalar sum = 0.0f;  // NaN once a square was (squares are never below zero)
    auto note = [&](const btSolverConstraint& c, float d, float* at) {
        const btScalar r = residual(c, d);
        const btScalar square = r * r;
        if (Mixed) {
            *at = square;
            sum += square;
        }
        worst = btMax(worst, square);
    };
    auto result = [&](int rows) {
        if (!Mixed || sum == sum) return worst;
        btScalar folded = 0.0f;
        for (int i = 0; i < rows; ++i)
            if (!(squares[i] < 0.0f)) folded = btMax(folded, squares[i]);
        return folded;
    };
    // Where each pass keeps its squares (nowhere unless mixed).
    float* const joint_squares = Mixed ? squares : nullptr;
    float* const contact_squares = Mixed ? squares + joint_rows : nullptr;
    float* const friction_squares = Mixed ? squares + joint_rows + contacts : nullptr;
    float* const rolling_squares = Mixed ? squares + joint_rows + contacts + frictions : nullptr;
    auto place = [](float* squares_of_pass, int at) { return Mixed ? squares_of_pass + at : nullptr; };
    const int* const joint_order = m_joint_order.data();
    const int* const contact_order = m_contact_order.data();
    const int* const friction_order = m_friction_order.data();
    for (int j = 0; j < joint_rows; ++j) {
        const int at = Mixed ? joint_order[j] : j;
        btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[at];
        if (iteration < c.m_overrideNumSolverIterations)
            note(c, row_generic(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c), place(joint_squares, at));
        else if (Mixed)
            joint_squares[at] = -1.0f;
    }
    if (iteration >= info.m_numIterations) return result(joint_rows);
    for (int j = 0; j < contacts; ++j) {
        const int at = Mixed ? contact_order[j] : j;
        const btSolverConstraint& c = m_tmpSolverContactConstraintPool[at];
        note(c, row_lower_limit(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c), place(contact_squares, at));
    }
    for (int j = 0; j < frictions; ++j) {
        const int at = Mixed ? friction_order[j] : j;
        btSolverConstraint& c = m_tmpSolverContactFrictionConstraintPool[at];
        const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            c.m_lowerLimit = -(c.m_friction * total);
            c.m_upperLimit = c.m_friction * total;
            note(c, row_generic(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c), place(friction_squares, at));
        } else if (Mixed) {
            friction_squares[at] = -1.0f;
        }
    }
    for (int j = 0; j < rolling; ++j) {
        btSolverConstraint& c = m_tmpSolverContactRollingFrictionConstraintPool[j];
        const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            btScalar most = c.m_friction * total;
            if (most > c.m_friction) most = c.m_friction;
            c.m_lowerLimit = -most;
            c.m_upperLimit = most;
            note(c, row_generic(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c), place(rolling_squares, j));
        } else if (Mixed) {
            rolling_squares[j] = -1.0f;
        }
    }
    return result(joint_rows + contacts + frictions + rolling);
}

// The set-up's orders still fit the pools (a pass over pools it did not see takes
// Bullet's own loop).
bool RowSolver::interleaved() const {
    return static_cast<int>(m_joint_order.size()) == m_tmpSolverNonContactConstraintPool.size() &&
           static_cast<int>(m_contact_order.size()) == m_tmpSolverContactConstraintPool.size() &&
           static_cast<int>(m_friction_order.size()) == m_tmpSolverContactFrictionConstraintPool.size();
}

// Groups are joined through every body a row moves (one with an original body: a
// moving piece or a kinematic one); the fixed body no row moves joins nothing. Rows of
// one group keep Bullet's order among themselves in every pass, so each body sees the
// same updates in the same order as in Bullet's pass.
void RowSolver::interleave_groups() {
    // Bullet's set-up takes the rows in the order it made them; the pass relies on a
    // row's place in the pool being its place in Bullet's pass.
    auto in_pool_order = [](const btAlignedObjectArray<int>& order, int rows) {
        for (int i = 0; i < rows; ++i)
            if (order[i] != i) return false;
        return true;
    };
    if (!in_pool_order(m_orderNonContactConstraintPool, m_tmpSolverNonContactConstraintPool.size()) ||
        !in_pool_order(m_orderTmpConstraintPool, m_tmpSolverContactConstraintPool.size()) ||
        !in_pool_order(m_orderFrictionConstraintPool, m_tmpSolverContactFrictionConstraintPool.size())) {
        m_mode = Mode::bullet;
        return;
    }
    // Without joints the rows are contacts, mostly of a piece with the fixed floor, which
    // follow one another well enough as they are.
    m_groups = 0;
    m_mode = Mode::in_order;
    if (m_tmpSolverNonContactConstraintPool.size() == 0) return;
    const int n_bodies = m_tmpSolverBodyPool.size();
    m_root.resize(n_bodies);
    for (int i = 0; i < n_bodies; ++i) m_root[i] = i;
    auto find = [&](int x) {
        while (m_root[x] != x) x = m_root[x] = m_root[m_root[x]];
        return x;
    };
    auto moves = [&](int body) { return m_tmpSolverBodyPool[body].m_originalBody != nullptr; };
    const btConstraintArray* pools[] = {&m_tmpSolverNonContactConstraintPool, &m_tmpSolverContactConstraintPool,
                                        &m_tmpSolverContactFrictionConstraintPool,
                                        &m_tmpSolverContactRollingFrictionConstraintPool};
    for (const btConstraintArray* pool : pools)
        for (int i = 0; i < pool->size(); ++i) {
            const int a = (*pool)[i].m_solverBodyIdA, b = (*pool)[i].m_solverBodyIdB;
            if (!moves(a) || !moves(b)) continue;
            const int ra = find(a), rb = find(b);
            if (ra != rb) m_root[std::max(ra, rb)] = std::min(ra, rb);
        }
    // From here a body's entry is its group, -1 for the fixed body. A row between two
    // fixed sides moves nothing: any place in the pass is its place.
    for (int i = 0; i < n_bodies; ++i) m_root[i] = moves(i) ? find(i) : -1;
    auto group_of = [&](const btSolverConstraint& c) {
        const int a = m_root[c.m_solverBodyIdA];
        return a >= 0 ? a : m_root[c.m_solverBodyIdB];
    };
    // Each row's place among its group's rows in the pass is its round; a stable sort
    // by round takes round 0 of every group in Bullet's order, then round 1, ... (the
    // orders hold pool places, which are Bullet's places)
    m_count.assign(n_bodies, 0);  // rows per group over the joint and contact passes
    auto arrange = [&](const btConstraintArray& pool, std::vector<int>& out, bool count) {
        const int n = pool.size();
        m_rank.resize(n);
        m_seen.assign(n_bodies, 0);  // rows per group so far in this pass
        m_round_start.assign(1, 0);
        for (int j = 0; j < n; ++j) {
            const int g = group_of(pool[j]);
            const int round = g < 0 ? 0 : m_seen[g]++;
            if (g >= 0 && count && m_count[g]++ == 0) ++m_groups;
            m_rank[j] = round;
            if (round + 2 > static_cast<int>(m_round_start.size())) m_round_start.resize(round + 2, 0);
            ++m_round_start[round + 1];
        }
        for (std::size_t r = 1; r < m_round_start.size(); ++r) m_round_start[r] += m_round_start[r - 1];
        out.resize(n);
        for (int j = 0; j < n; ++j) out[m_round_start[m_rank[j]]++] = j;
    };
    arrange(m_tmpSolverNonContactConstraintPool, m_joint_order, true);
    arrange(m_tmpSolverContactConstraintPool, m_contact_order, true);
    if (m_groups <= 1) return;  // one chain of rows however they are taken
    arrange(m_tmpSolverContactFrictionConstraintPool, m_friction_order, false);
    m_mode = Mode::mixed;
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
void RowSolver::interleave_groups() {}

btScalar RowSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int num_bodies,
                                         btPersistentManifold** manifolds, int num_manifolds,
                                         btTypedConstraint** constraints, int num_constraints,
                                         const btContactSolverInfo& info, btIDebugDraw* draw) {
    return btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, num_bodies, manifolds, num_manifolds, constraints, num_constraints, info, draw);
}

#endif

}  // namespace nf::physics_detail
