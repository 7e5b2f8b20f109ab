#pragma once
// A plain Bullet world to set the engine's physics pieces beside: with `engines` it steps
// with the engine's row solver (a test adds the engine's quick pairs it wants), without
// it with Bullet's own solver. Either way gravity and the broadphase's stretched boxes
// are the engine world's.

#include <btBulletDynamicsCommon.h>

#include "engine/physics/row_solver.h"

namespace nf::test {

struct PlainWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver bullet_solver;
    physics_detail::RowSolver engine_solver;
    btDiscreteDynamicsWorld world;

    explicit PlainWorld(bool engines)
        : world(&dispatcher, &broadphase, engines ? static_cast<btConstraintSolver*>(&engine_solver) : &bullet_solver,
                &config) {
        world.setGravity(btVector3(0, -9.81f, 0));
        broadphase.m_prediction = 1.0f;  // as the engine's world stretches its boxes
    }
};

}  // namespace nf::test
