/*
 * Swaps in its own solver iteration count on awake and restores the saved one on destroy, if awake
 * saved any.
 */
#include "stages/candy/loose_solver.h"

#include "engine/engine.h"
#include "engine/physics/physics_world.h"

namespace candy {

void loose_solver::awake() {
    auto& world = engine().system<nf::PhysicsWorld>();
    m_before = world.solver_iterations();
    world.set_solver_iterations(iterations);
}

void loose_solver::on_destroy() {
    if (m_before > 0) engine().system<nf::PhysicsWorld>().set_solver_iterations(m_before);
}

}  // namespace candy
