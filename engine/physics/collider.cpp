/*
 * Keeps a collider in the physics world while it is enabled, reports changed settings to that
 * world, and fills in a shape description for each kind of collider. Enabling adds the collider to
 * the engine's world; later calls reach the world through the link and do nothing without one.
 */
#include "engine/physics/collider.h"

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace nf {

Collider::~Collider() {
    if (m_link.world) m_link.world->remove(*this);
}

void Collider::on_enable() { engine().system<PhysicsWorld>().add(*this); }
void Collider::on_disable() {
    if (m_link.world) m_link.world->remove(*this);
}
void Collider::on_destroy() {
    if (m_link.world) m_link.world->remove(*this);
}

void Collider::changed() {
    if (m_link.world) m_link.world->changed(*this);
}

// An unchanged flag returns early and the world hears nothing, while the setters for centre,
// friction and bounciness report every call.
void Collider::set_trigger(bool trigger) {
    if (m_trigger == trigger) return;
    m_trigger = trigger;
    changed();
}

void Collider::set_meets_only_triggers(bool only) {
    if (m_only_triggers == only) return;
    m_only_triggers = only;
    changed();
}

void Collider::set_center(const glm::vec3& center) {
    m_center = center;
    changed();
}

void Collider::set_friction(float friction) {
    m_friction = friction;
    changed();
}

void Collider::set_bounciness(float bounciness) {
    m_bounciness = bounciness;
    changed();
}

// Looked up on each call rather than stored, so the answer follows the object's present place in
// the hierarchy.
RigidBody* Collider::attached_rigid_body() const { return game_object().get_component_in_parent<RigidBody>(); }

// Only the kind and size are set; the centre is not part of the description.
ShapeDesc BoxCollider::shape_desc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::box;
    d.size = m_size;
    return d;
}

ShapeDesc SphereCollider::shape_desc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::sphere;
    d.radius = m_radius;
    return d;
}

ShapeDesc CapsuleCollider::shape_desc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::capsule;
    d.radius = m_radius;
    d.height = m_height;
    d.axis = m_axis;
    return d;
}

ShapeDesc MeshCollider::shape_desc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::mesh;
    d.mesh = m_mesh;
    d.convex = m_convex;
    return d;
}

}  // namespace nf
