#pragma once
// Bullet's sequential-impulse solver with our own row updates.

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <vector>

namespace nf::physics_detail {

// The solver's row updates (row_solver.cpp): Bullet's arithmetic, vectorised.
btScalar solve_row(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
btScalar solve_row_lower_limit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);

// Bullet's solver with those row updates. Bullet picks its own again as it sets up each
// group of bodies, so they are put back after that.
class RowSolver final : public btSequentialImpulseConstraintSolver {
public:
    RowSolver() { use_rows(); }

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int num_bodies, btPersistentManifold** manifolds,
                                          int num_manifolds, btTypedConstraint** constraints, int num_constraints,
                                          const btContactSolverInfo& info, btIDebugDraw* draw) override {
        const btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
            bodies, num_bodies, manifolds, num_manifolds, constraints, num_constraints, info, draw);
        use_rows();
        interleave_groups();
        return r;
    }
    // A manifold without contact points adds no row; Bullet would still set up a solver
    // body for each side of it (a still piece the pair merely passes), to leave it as it was.
    void convertContacts(btPersistentManifold** manifolds, int num_manifolds, const btContactSolverInfo& info) override {
        for (int i = 0; i < num_manifolds; ++i)
            if (manifolds[i]->getNumContacts() > 0) convertContact(manifolds[i], info);
    }
    // One pass over every row (row_solver.cpp): Bullet's order, Bullet's floats, with the
    // row updates inlined instead of two calls through pointers per row.
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int num_bodies,
                                  btPersistentManifold** manifolds, int num_manifolds, btTypedConstraint** constraints,
                                  int num_constraints, const btContactSolverInfo& info, btIDebugDraw* draw) override;

public:
    // How many groups of rows sharing no moving body the last set-up found (the
    // islands Bullet solved as one batch).
    int last_groups() const { return m_groups; }

private:
    void use_rows();
    // Rows of different groups touch different bodies, so a pass may take them in any
    // mix as long as each group keeps its own order: the pass takes the first row of
    // each group, then the second of each, and so on, which gives the same floats and
    // lets the processor work on several groups' rows at once instead of waiting on
    // one chain of velocity updates.
    void interleave_groups();
    bool interleaved() const;
    template <bool Mixed>
    btScalar pass(int iteration, const btContactSolverInfo& info);
    // How the set-up left the rows: for Bullet's own pass (not in the order it made
    // them), for ours in that order, or for ours mixed.
    enum class Mode { bullet, in_order, mixed };
    Mode m_mode = Mode::bullet;
    std::vector<int> m_joint_order, m_contact_order, m_friction_order;
    std::vector<int> m_root, m_rank, m_round_start, m_count, m_seen;
    std::vector<float> m_squares;  // a pass's squared row changes, in Bullet's order
    int m_groups = 0;
};

}  // namespace nf::physics_detail
