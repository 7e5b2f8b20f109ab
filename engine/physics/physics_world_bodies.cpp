/*
 * Carries out RigidBody's settings, velocity, force and sleep calls on the matching Bullet body.
 * Most calls get that body from ensure. When the component is not registered or ensure gives null,
 * velocities and forces go to the component's pending fields instead, and velocity reads come from
 * there too, so a value set early can be read back. Calls that add motion to a live body also wake
 * it, because Bullet does not move sleeping bodies.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/physics/physics_world_internal.h"

namespace nf {

using namespace physics_detail;

void PhysicsWorld::body_settings_changed(RigidBody& b) {
    if (b.m_link.world != this) return;
    btRigidBody* rb = m->ensure(b);
    if (!rb) return;
    rb->setSleepingThresholds(b.m_sleep_linear, b.m_sleep_angular);
    if (b.m_kinematic) return;
    // Mass and gravity: keep the motion, change the properties.
    Impl::Entry& e = *m->find(b.game_object());
    const btVector3 v = rb->getLinearVelocity(), w = rb->getAngularVelocity();
    // Bullet treats a mass of zero as a static body, so the mass is held to at least 0.0001.
    const float mass = std::max(b.m_mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    // The hint is inertia per unit of mass: a hint of 0.1 on an axis with mass 5 gives 0.5. A zero
    // hint means the inertia is worked out from the shape.
    if (e.inertia_hint != glm::vec3(0.0f))
        inertia = bt(e.inertia_hint * mass);
    else
        rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
    rb->setMassProps(mass, inertia);
    // setMassProps changes only the local inertia. This brings the world-space tensor into line
    // with it.
    rb->updateInertiaTensor();
    if (b.m_use_gravity) {
        // With the flag set, Bullet does not hand the world's gravity to this body, so a body
        // without gravity keeps its zero when the world's value changes or the body is added
        // again.
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(m->world.getGravity());
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    rb->setLinearVelocity(v);
    rb->setAngularVelocity(w);
    rb->activate(true);
}

void PhysicsWorld::body_kinematic_changed(RigidBody& b) {
    if (b.m_link.world != this) return;
    Impl::Entry* e = m->find(b.game_object());
    if (!e) return;
    if (!e->rb || e->dirty) {
        // Not built yet: it is built in the new mode, from the pose it then has.
        if (b.m_kinematic) b.m_pending_velocity = b.m_pending_angular = glm::vec3(0.0f);
        m->sync_one(*e);
        return;
    }
    m->apply_mode(*e, true);
}

glm::vec3 PhysicsWorld::body_velocity(const RigidBody& b, bool angular) const {
    if (b.m_link.world != this) return angular ? b.m_pending_angular : b.m_pending_velocity;
    btRigidBody* rb = m->ensure(b);
    if (!rb) return angular ? b.m_pending_angular : b.m_pending_velocity;
    return to_glm(angular ? rb->getAngularVelocity() : rb->getLinearVelocity());
}

void PhysicsWorld::body_set_velocity(RigidBody& b, const glm::vec3& v, bool angular) {
    btRigidBody* rb = b.m_link.world == this ? m->ensure(b) : nullptr;
    if (!rb) {
        (angular ? b.m_pending_angular : b.m_pending_velocity) = v;
        return;
    }
    if (angular)
        rb->setAngularVelocity(bt(v));
    else
        rb->setLinearVelocity(bt(v));
    // Setting a zero velocity does not wake a body at rest.
    if (glm::length(v) > 0.0f) rb->activate(true);
}

void PhysicsWorld::body_add(RigidBody& b, const glm::vec3& v, ForceMode mode, bool torque) {
    btRigidBody* rb = b.m_link.world == this ? m->ensure(b) : nullptr;
    const float mass = std::max(b.m_mass, 1e-4f);
    if (!rb) {
        // Remembered: impulses and velocity changes as a velocity, forces for the first step.
        switch (mode) {
        case ForceMode::force: (torque ? b.m_pending_torque : b.m_pending_force) += v; break;
        // Kept as a force: a linear acceleration of 5 on mass 2 adds 10.
        case ForceMode::acceleration: (torque ? b.m_pending_torque : b.m_pending_force) += v * mass; break;
        case ForceMode::impulse:
            // A linear impulse of 6 on mass 2 adds 3 to the velocity.
            if (!torque) b.m_pending_velocity += v / mass;
            break;
        case ForceMode::velocity_change:
            (torque ? b.m_pending_angular : b.m_pending_velocity) += v;
            break;
        }
        return;
    }
    const btVector3 x = bt(v);
    if (torque) {
        switch (mode) {
        case ForceMode::force: rb->applyTorque(x); break;
        // Torque is inertia times angular acceleration. Bullet stores the inverse tensor, so it is
        // inverted back first.
        case ForceMode::acceleration: rb->applyTorque(rb->getInvInertiaTensorWorld().inverse() * x); break;
        case ForceMode::impulse: rb->applyTorqueImpulse(x); break;
        case ForceMode::velocity_change: rb->setAngularVelocity(rb->getAngularVelocity() + x); break;
        }
    } else {
        switch (mode) {
        case ForceMode::force: rb->applyCentralForce(x); break;
        case ForceMode::acceleration: rb->applyCentralForce(x * mass); break;
        case ForceMode::impulse: rb->applyCentralImpulse(x); break;
        case ForceMode::velocity_change: rb->setLinearVelocity(rb->getLinearVelocity() + x); break;
        }
    }
    rb->activate(true);
}

void PhysicsWorld::body_wake(RigidBody& b, bool awake) {
    btRigidBody* rb = b.m_link.world == this ? m->ensure(b) : nullptr;
    if (!rb || b.m_kinematic) return;
    if (awake) {
        rb->activate(true);
    } else {
        // The velocities are cleared so that the body does not resume its old motion when
        // something wakes it.
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->setActivationState(ISLAND_SLEEPING);
    }
}

bool PhysicsWorld::body_sleeping(const RigidBody& b) const {
    btRigidBody* rb = b.m_link.world == this ? m->ensure(b) : nullptr;
    return rb && !b.m_kinematic && !rb->isActive();
}

glm::vec3 PhysicsWorld::body_center(const RigidBody& b) const {
    btRigidBody* rb = b.m_link.world == this ? m->ensure(b) : nullptr;
    // A dynamic body's Bullet origin is its centre of mass. Otherwise the centre comes from the
    // object's current pose: com (0, 1, 0) on an object at (2, 0, 0) turned 90 degrees about Z
    // gives (1, 0, 0).
    if (rb && !b.m_kinematic) return to_glm(rb->getWorldTransform().getOrigin());
    const Impl::Entry* e = m->find(b.game_object());
    const Transform& t = b.transform();
    return t.position() + t.rotation() * (e ? e->com : glm::vec3(0.0f));
}

}  // namespace nf
