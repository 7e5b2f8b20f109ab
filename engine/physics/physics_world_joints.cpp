/*
 * Ties Joint components to Bullet constraints. Adding a joint only records an entry and raises
 * joints_due; build_joint makes the constraint once both objects have bodies, and drop_constraint
 * takes it down and raises the flag again. An entry can thus outlive its constraint, and a null
 * constraint marks it as not built.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <memory>

#include "engine/physics/physics_world_internal.h"

namespace nf {

using namespace physics_detail;

void PhysicsWorld::Impl::drop_constraint(JointEntry& j) {
    if (!j.constraint) return;
    // A parked constraint has already left Bullet's world. Any other must leave before the reset
    // below, since the world keeps a raw pointer to it.
    if (!j.parked) world.removeConstraint(j.constraint.get());
    j.parked = false;
    j.constraint.reset();
    ragdolls_dirty = true;
    joints_due = true;
    j.a = j.b = nullptr;
}

void PhysicsWorld::Impl::build_joint(JointEntry& j) {
    Joint& joint = *j.joint;
    RigidBody* other = joint.connected_body.get();
    if (!other || !other->m_link.world) return;
    Entry* own = find(joint.game_object());
    Entry* parent = find(other->game_object());
    if (!own || !parent || own == parent || !own->rb || !parent->rb || own->body == nullptr) return;
    // Taken only when none is held, so a rebuild in a bent pose still measures its limits from the
    // earlier rest.
    if (!joint.m_has_rest) joint.capture_rest_pose();

    // Everything in the parent object's frame (rigid, world units), at the rest pose.
    const glm::vec3 anchor = joint.anchor * own->scale;
    // With rest position (0, 1, 0), no rotation, scale 2 and anchor (0, 0.5, 0), the pivot is (0,
    // 2, 0).
    const glm::vec3 pivot = joint.m_rest_position + joint.m_rest_rotation * anchor;
    glm::vec3 axis = glm::length(joint.axis) > 1e-6f ? glm::normalize(joint.axis) : glm::vec3(0, 1, 0);
    // Bullet's hinge turns about its frame's Z, its cone-twist twists about X.
    const glm::vec3 frame_axis = joint.kind == JointKind::hinge ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    const glm::quat own_frame = glm::rotation(frame_axis, axis);  // in the joint object's axes
    const glm::quat parent_frame = joint.m_rest_rotation * own_frame;
    // Bullet takes constraint frames relative to the centre of mass, hence the subtraction.
    const btTransform frame_parent = make_tf(pivot - parent->com, parent_frame);
    const btTransform frame_own = make_tf(anchor - own->com, own_frame);

    // Negating the limits also swaps them: -10 to 90 degrees goes to Bullet as -90 to 10.
    if (joint.kind == JointKind::hinge) {
        auto h = std::make_unique<btHingeConstraint>(*parent->rb, *own->rb, frame_parent, frame_own, false);
        // Bullet measures the hinge angle the other way round from our right-hand rule.
        h->setLimit(glm::radians(-joint.hinge_max), glm::radians(-joint.hinge_min));
        j.constraint = std::move(h);
    } else {
        auto c = std::make_unique<btConeTwistConstraint>(*parent->rb, *own->rb, frame_parent, frame_own);
        c->setLimit(glm::radians(joint.swing_limit_1), glm::radians(joint.swing_limit_2),
                    glm::radians(joint.twist_limit));
        j.constraint = std::move(c);
    }
    j.a = parent;
    j.b = own;
    world.addConstraint(j.constraint.get(), !joint.enable_collision);
    // With both sides kinematic nothing could respond, and park() takes out only disabled
    // constraints.
    j.constraint->setEnabled(!parent->body->m_kinematic || !own->body->m_kinematic);
}

void PhysicsWorld::Impl::update_joint_enables() {
    for (auto& j : joints)
        if (j->constraint && j->a && j->b && j->a->body && j->b->body)
            j->constraint->setEnabled(!j->a->body->m_kinematic || !j->b->body->m_kinematic);
}

// ---- registration ----

void PhysicsWorld::add(Joint& j) {
    if (j.m_link.world) return;
    j.m_link.world = this;
    auto je = std::make_unique<Impl::JointEntry>();
    je->joint = &j;
    m->joints.push_back(std::move(je));
    m->joints_due = true;
}

void PhysicsWorld::remove(Joint& j) {
    if (j.m_link.world != this) return;
    j.m_link.world = nullptr;
    for (auto& je : m->joints)
        if (je->joint == &j) m->drop_constraint(*je);
    std::erase_if(m->joints, [&](const std::unique_ptr<Impl::JointEntry>& je) { return je->joint == &j; });
}

// The entry stays registered; dropping a constraint raises joints_due, which asks for a new one.
void PhysicsWorld::rebuild_joint(Joint& j) {
    for (auto& je : m->joints)
        if (je->joint == &j) m->drop_constraint(*je);
}

}  // namespace nf
