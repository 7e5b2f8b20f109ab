#pragma once
// Bullet's sequential-impulse solver with our own row updates.

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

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

private:
    void use_rows();
};

}  // namespace nf::physics_detail
