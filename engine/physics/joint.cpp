/*
 * Ties a joint to the physics world and records its rest pose. A set m_link.world is the condition
 * for calling remove or rebuild_joint, so a joint that outlives the world, or was never enabled,
 * makes no such call.
 */
#include "engine/physics/joint.h"

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace nf {

// m_link is left out, so a copy starts unregistered. Its connected_body still names the source's
// parent until on_cloned remaps it.
Joint::Joint(const Joint& other)
    : Component(other),
      connected_body(other.connected_body),
      kind(other.kind),
      anchor(other.anchor),
      axis(other.axis),
      swing_limit_1(other.swing_limit_1),
      swing_limit_2(other.swing_limit_2),
      twist_limit(other.twist_limit),
      hinge_min(other.hinge_min),
      hinge_max(other.hinge_max),
      enable_collision(other.enable_collision),
      m_has_rest(other.m_has_rest),
      m_rest_position(other.m_rest_position),
      m_rest_rotation(other.m_rest_rotation) {}

Joint::~Joint() {
    if (m_link.world) m_link.world->remove(*this);
}

void Joint::awake() {
    if (!m_has_rest && connected_body) capture_rest_pose();
}

void Joint::on_enable() { engine().system<PhysicsWorld>().add(*this); }
void Joint::on_disable() {
    if (m_link.world) m_link.world->remove(*this);
}
void Joint::on_destroy() {
    if (m_link.world) m_link.world->remove(*this);
}

void Joint::capture_rest_pose() {
    RigidBody* other = connected_body.get();
    if (!other) return;
    const Transform& parent = other->transform();
    const glm::quat qp = parent.rotation();
    const glm::quat inv = glm::inverse(qp);
    // With the parent turned 90 degrees about Y and this object 120, the stored turn is 30.
    // Normalizing removes rounding drift.
    m_rest_rotation = glm::normalize(inv * transform().rotation());
    m_rest_position = inv * (transform().position() - parent.position());
    m_has_rest = true;
    if (m_link.world) m_link.world->rebuild_joint(*this);
}

void Joint::on_cloned(const CloneMap& map) { connected_body = map.remap(connected_body); }

}  // namespace nf
