/*
 * Holds a body's settings and passes changes on to the physics world through the link, when there
 * is one. Enabling the component adds it to the world; disabling or destroying it removes it.
 * Without a link, velocities and forces gather in pending members instead, and the getters answer
 * from those or from the object's transform. Setters store the new value before notifying the
 * world, so the world can read it from the body.
 */
#include "engine/physics/rigid_body.h"

#include "engine/engine.h"
#include "engine/physics/physics_world.h"

namespace nf {

// The link and the pending velocities and forces are left out on purpose: a copy starts outside
// any world and with no motion carried over.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      drag(other.drag),
      angular_drag(other.angular_drag),
      self_collision(other.self_collision),
      m_mass(other.m_mass),
      m_kinematic(other.m_kinematic),
      m_use_gravity(other.m_use_gravity),
      m_sleep_linear(other.m_sleep_linear),
      m_sleep_angular(other.m_sleep_angular) {}

RigidBody::~RigidBody() {
    if (m_link.world) m_link.world->remove(*this);
}

void RigidBody::on_enable() { engine().system<PhysicsWorld>().add(*this); }
void RigidBody::on_disable() {
    if (m_link.world) m_link.world->remove(*this);
}
void RigidBody::on_destroy() {
    if (m_link.world) m_link.world->remove(*this);
}

void RigidBody::set_mass(float kg) {
    // Zero, negative and NaN masses all fail the comparison and become 1e-4, which keeps the
    // division by mass in remember finite.
    m_mass = kg > 0.0f ? kg : 1e-4f;
    if (m_link.world) m_link.world->body_settings_changed(*this);
}

void RigidBody::set_kinematic(bool kinematic) {
    if (m_kinematic == kinematic) return;
    m_kinematic = kinematic;
    // Motion gathered while dynamic must not reappear if the body is switched back before it is
    // built.
    if (kinematic) m_pending_velocity = m_pending_angular = m_pending_force = m_pending_torque = glm::vec3(0.0f);
    if (m_link.world) m_link.world->body_kinematic_changed(*this);
}

void RigidBody::set_use_gravity(bool use) {
    if (m_use_gravity == use) return;
    m_use_gravity = use;
    if (m_link.world) m_link.world->body_settings_changed(*this);
}

void RigidBody::set_sleep_threshold(float linear, float angular) {
    m_sleep_linear = linear;
    m_sleep_angular = angular;
    if (m_link.world) m_link.world->body_settings_changed(*this);
}

glm::vec3 RigidBody::velocity() const {
    if (m_kinematic && !m_link.world) return glm::vec3(0.0f);
    // The flag picks the part of the motion: false for linear, true for angular, as in
    // body_set_velocity.
    return m_link.world ? m_link.world->body_velocity(*this, false) : m_pending_velocity;
}

void RigidBody::set_velocity(const glm::vec3& v) {
    if (m_kinematic) return;
    if (m_link.world)
        m_link.world->body_set_velocity(*this, v, false);
    else
        m_pending_velocity = v;
}

glm::vec3 RigidBody::angular_velocity() const {
    if (m_kinematic && !m_link.world) return glm::vec3(0.0f);
    return m_link.world ? m_link.world->body_velocity(*this, true) : m_pending_angular;
}

void RigidBody::set_angular_velocity(const glm::vec3& w) {
    if (m_kinematic) return;
    if (m_link.world)
        m_link.world->body_set_velocity(*this, w, true);
    else
        m_pending_angular = w;
}

namespace {
// Before the body is in a world: remember the effect as a velocity or a first-step force.
void remember(glm::vec3& velocity, glm::vec3& force, const glm::vec3& v, ForceMode mode, float mass, bool torque) {
    switch (mode) {
    case ForceMode::force: force += v; break;
    case ForceMode::acceleration: force += v * mass; break;
    case ForceMode::impulse:
        if (!torque) velocity += v / mass;
        break;
    case ForceMode::velocity_change: velocity += v; break;
    }
}
}  // namespace

void RigidBody::add_force(const glm::vec3& f, ForceMode mode) {
    if (m_kinematic) return;
    if (m_link.world)
        m_link.world->body_add(*this, f, mode, false);
    else
        remember(m_pending_velocity, m_pending_force, f, mode, m_mass, false);
}

void RigidBody::add_torque(const glm::vec3& t, ForceMode mode) {
    if (m_kinematic) return;
    if (m_link.world)
        m_link.world->body_add(*this, t, mode, true);
    else
        remember(m_pending_angular, m_pending_torque, t, mode, m_mass, true);
}

// Waking and sleeping act only on a linked body; without a link the request is dropped, not kept
// for later.
void RigidBody::wake_up() {
    if (m_link.world) m_link.world->body_wake(*this, true);
}

void RigidBody::sleep() {
    if (m_link.world) m_link.world->body_wake(*this, false);
}

bool RigidBody::is_sleeping() const { return m_link.world && m_link.world->body_sleeping(*this); }

glm::vec3 RigidBody::world_center_of_mass() const {
    // Without a link the object's own position stands in, which ignores any offset of the
    // colliders from it.
    if (m_link.world) return m_link.world->body_center(*this);
    return transform().position();
}

}  // namespace nf
