#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/physics_world_internal.h"

namespace nf {

using namespace physics_detail;

void PhysicsWorld::Impl::place_still(Entry& e, const physics_detail::Pose& p) {
    btRigidBody& rb = *e.rb;
    const btTransform tf = make_tf(p.position + p.rotation * e.com, p.rotation);
    e.known_position = p.position;
    e.known_rotation = p.rotation;
    rb.setWorldTransform(tf);
    rb.setInterpolationWorldTransform(tf);
    e.motion->setWorldTransform(tf);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::build(Entry& e) {
    teardown(e);
    e.settled = 0;
    e.dirty = false;
    e.built = true;
    sync_dirty = true;
    GameObject& g = *e.object;
    const Pose p = pose_of(g);
    e.scale = p.scale;
    e.depth = depth_of(g);
    e.owner = ragdoll_owner(g);
    std::vector<Collider*> solid, solo;
    for (Collider* c : e.colliders) (e.body && !c->m_trigger ? solid : solo).push_back(c);
    if (e.body) build_body(e, solid, p);
    const bool phys = physical(g);
    for (Collider* c : solo) build_solo(e, *c, p, phys);
}

void PhysicsWorld::Impl::build_body(Entry& e, const std::vector<Collider*>& solid, const Pose& p) {
    RigidBody& b = *e.body;
    btCollisionShape* shape = nullptr;
    std::vector<std::pair<btCollisionShape*, float>> parts;
    std::vector<Collider*> part_colliders;
    for (Collider* c : solid) {
        float volume = 0.0f;
        if (btCollisionShape* s = make_shape(e, *c, true, volume)) {
            parts.emplace_back(s, std::max(volume, 1e-9f));
            part_colliders.push_back(c);
        }
    }
    e.com = glm::vec3(0.0f);
    if (parts.empty()) {
        auto empty = std::make_unique<btEmptyShape>();
        shape = empty.get();
        e.shapes.push_back(std::move(empty));
    } else if (parts.size() == 1) {
        shape = parts[0].first;
        e.com = part_colliders[0]->m_center * e.scale;
    } else {
        float total = 0.0f;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            e.com += part_colliders[i]->m_center * e.scale * parts[i].second;
            total += parts[i].second;
        }
        e.com /= total;
        auto compound = std::make_unique<btCompoundShape>();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            btTransform local;
            local.setIdentity();
            local.setOrigin(bt(part_colliders[i]->m_center * e.scale - e.com));
            compound->addChildShape(local, parts[i].first);
        }
        shape = compound.get();
        e.shapes.push_back(std::move(compound));
    }
    e.body_parts = part_colliders;
    {
        btVector3 c;
        btScalar r = 0.0f;
        shape->getBoundingSphere(c, r);
        e.reach = glm::length(e.com + to_glm(c)) + (parts.empty() ? 0.0f : static_cast<float>(r));
    }
    e.inertia_hint = parts.empty() ? glm::vec3(0.004f) : glm::vec3(0.0f);

    const btTransform tf = make_tf(p.position + p.rotation * e.com, p.rotation);
    e.motion = std::make_unique<btDefaultMotionState>(tf);
    btRigidBody::btRigidBodyConstructionInfo ci(0.0f, e.motion.get(), shape, btVector3(0, 0, 0));
    ci.m_linearDamping = 0.0f;   // drag is ours (see the rule in rigid_body.h)
    ci.m_angularDamping = 0.0f;
    if (!part_colliders.empty()) {
        ci.m_friction = part_colliders[0]->m_friction;
        ci.m_restitution = part_colliders[0]->m_bounciness;
    }
    e.rb = std::make_unique<btRigidBody>(ci);
    e.body_user = {&e, nullptr};
    e.rb->setUserPointer(&e.body_user);
    e.rb->setSleepingThresholds(b.m_sleep_linear, b.m_sleep_angular);
    apply_mode(e, false);
    if (!b.m_kinematic) {
        e.rb->setLinearVelocity(bt(b.m_pending_velocity));
        e.rb->setAngularVelocity(bt(b.m_pending_angular));
        e.rb->applyCentralForce(bt(b.m_pending_force));
        e.rb->applyTorque(bt(b.m_pending_torque));
    }
    b.m_pending_velocity = b.m_pending_angular = b.m_pending_force = b.m_pending_torque = glm::vec3(0.0f);
}

void PhysicsWorld::Impl::build_solo(Entry& e, Collider& c, const Pose& p, bool phys) {
    float volume = 0.0f;
    btCollisionShape* shape = make_shape(e, c, false, volume);
    if (!shape) return;
    auto s = std::make_unique<Solo>();
    s->collider = &c;
    s->shape = shape;
    s->offset = c.m_center * e.scale;
    s->user = {&e, &c};
    s->object = std::make_unique<btCollisionObject>();
    s->object->setCollisionShape(shape);
    s->object->setUserPointer(&s->user);
    s->object->setFriction(c.m_friction);
    s->object->setRestitution(c.m_bounciness);
    s->object->setWorldTransform(make_tf(p.position + p.rotation * s->offset, p.rotation));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.m_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s->object->setCollisionFlags(flags);
    // Triggers stay awake so a sleeping body inside one is still seen; fixed solids
    // sleep so Bullet leaves their boxes alone until they move.
    s->object->forceActivationState(c.m_trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    s->group = c.m_trigger ? (phys ? g_trigger_physical : g_trigger) : (phys ? g_static_physical : g_static);
    s->only_triggers = c.m_only_triggers;
    world.addCollisionObject(s->object.get(), s->group, s->mask());
    if (meets_bones(s->group, s->mask())) ++trigger_solos;
    e.solos.push_back(std::move(s));
    sync_dirty = true;
}

// Puts the body in the world as kinematic or dynamic, from the object's current pose.
void PhysicsWorld::Impl::apply_mode(Entry& e, bool in_world) {
    btRigidBody& rb = *e.rb;
    RigidBody& b = *e.body;
    if (in_world && !e.parked) world.removeRigidBody(&rb);
    e.parked = false;
    sync_dirty = true;
    e.settled = 0;
    ragdolls_dirty = true;
    dynamic_dirty = true;
    place_still(e, pose_of(*e.object));
    rb.clearForces();
    if (b.m_kinematic) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
        e.body_group = g_kinematic;
    } else {
        const float mass = std::max(b.m_mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (e.inertia_hint != glm::vec3(0.0f))
            inertia = bt(e.inertia_hint * mass);
        else
            rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
        rb.setCollisionFlags(rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                        btCollisionObject::CF_STATIC_OBJECT));
        rb.setMassProps(mass, inertia);
        rb.updateInertiaTensor();
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0.0f);
        e.body_group = g_dynamic;
    }
    if (b.m_use_gravity)
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    world.addRigidBody(&rb, e.body_group, mask_of(e.body_group));
    rb.setGravity(b.m_use_gravity ? world.getGravity() : btVector3(0, 0, 0));
    update_joint_enables();
}

// Builds what is due, in creation order, so the same scene builds the same world.
void PhysicsWorld::Impl::sync_builds() {
    if (relations_dirty) {
        relations_dirty = false;
        ragdolls_dirty = true;
        for (auto& e : entries) {
            if (!e->built) continue;
            e->owner = ragdoll_owner(*e->object);
            const bool phys = physical(*e->object);
            for (auto& s : e->solos) {
                const bool trig = s->collider->m_trigger;
                const int group = trig ? (phys ? g_trigger_physical : g_trigger) : (phys ? g_static_physical : g_static);
                if (group == s->group) continue;
                world.removeCollisionObject(s->object.get());
                trigger_solos -= meets_bones(s->group, s->mask());
                s->group = group;
                trigger_solos += meets_bones(s->group, s->mask());
                world.addCollisionObject(s->object.get(), group, s->mask());
            }
        }
    }
    if (builds_due) {
        // A build below that tears another entry down sets it again.
        builds_due = false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Entry& e = *entries[i];
            if (e.dirty) build(e);
        }
    }
    if (joints_due) {
        // A joint whose bodies are not there yet is tried again every step.
        joints_due = false;
        for (auto& j : joints)
            if (!j->constraint) {
                build_joint(*j);
                if (j->constraint)
                    ragdolls_dirty = true;
                else
                    joints_due = true;
            }
    }
}

bool PhysicsWorld::Impl::moved(const Entry& e, const Pose& p) {
    const glm::vec3 d = glm::abs(p.position - e.known_position);
    const float tol = 1e-5f * std::max(1.0f, glm::length(p.position));
    return d.x > tol || d.y > tol || d.z > tol || std::abs(glm::dot(p.rotation, e.known_rotation)) < 1.0f - 1e-6f;
}

std::uint64_t PhysicsWorld::Impl::chain_latest(const GameObject& g) {
    std::uint64_t latest = 0;
    for (const GameObject* p = &g; p; p = p->parent()) latest = std::max(latest, p->transform().version());
    return latest;
}

Pose PhysicsWorld::Impl::pose_from_parent(Entry& e, std::uint64_t parent_latest, std::uint64_t now) {
    const GameObject* parent = e.object->parent();
    if (e.parent_object != parent || e.parent_seen == 0 || parent_latest > e.parent_seen) {
        if (e.parent_object == parent && e.parent_seen != 0) e.parent_wait = 7;  // the parent moves
        e.parent_pose = poses.signed_pose(*parent);
        e.parent_object = parent;
        e.parent_seen = now;
    }
    Pose p = poses.below(*e.object, e.parent_pose);
    p.scale = glm::abs(p.scale);
    return p;
}

void PhysicsWorld::Impl::place_solo(Solo& s, const btTransform& tf) {
    const btTransform& at = s.object->getWorldTransform();
    if (tf.getOrigin() == at.getOrigin()) {
        // Only the sync moves a fixed collider, so the rotation seen last is still its own.
        if (!s.rotation_known) {
            s.rotation_seen = at.getRotation();
            s.rotation_known = true;
        }
        const btQuaternion q = tf.getRotation();
        if (q == s.rotation_seen) return;
        s.object->setWorldTransform(tf);
        s.rotation_seen = q;
    } else {
        s.object->setWorldTransform(tf);
        s.rotation_known = false;
    }
    world.updateSingleAabb(s.object.get());
}

// Moves fixed colliders (and, for queries, kinematic bodies) to their transforms;
// dynamic bodies whose objects game code moved jump to the new place.
void PhysicsWorld::Impl::sync_transforms(bool for_query) {
    // Nothing here moves an object, so the poses read stay valid through the loop.
    poses.clear(entries.size() * 2);  // the entries and about as many ancestors
    if (!for_query) update_parking();
    const std::uint64_t now = Transform::latest_version();
    // The latest change up an object's chain. Entries made one after another mostly
    // share a parent (the pieces of a level, the bones of a limb), so the parent's
    // chain is walked once for a run of them.
    const GameObject* run_parent = nullptr;
    std::uint64_t run_latest = 0;
    auto parent_change = [&](const GameObject& parent) {
        if (&parent != run_parent) {
            run_parent = &parent;
            run_latest = chain_latest(parent);
        }
        return run_latest;
    };
    auto latest_change = [&](const GameObject& g) {
        const std::uint64_t own = g.transform().version();
        const GameObject* parent = g.parent();
        if (!parent) return own;
        return std::max(own, parent_change(*parent));
    };
    auto pose_now = [&](Entry& e) {
        const GameObject* parent = e.object->parent();
        if (!parent) return poses(*e.object);
        if (e.parent_wait > 0) {
            --e.parent_wait;
            return poses(*e.object);
        }
        return pose_from_parent(e, parent_change(*parent), now);
    };
    // The list stays as it is through the loop: a build below that tears another entry
    // down only marks it for the next time, and the checks below still skip that entry.
    for (Entry* entry : sync_entries()) {
        Entry& e = *entry;
        if (!e.built) continue;
        // A parked body is put back at its pose when it returns; only fixed colliders
        // on its object (a trigger on a bone) still follow it.
        if (e.parked && e.solos.empty()) continue;
        // Most entries are pieces nobody touched since the last sync: skip building their
        // poses. A sleeping kinematic body stays settled only while it still sleeps (a
        // wake from elsewhere is put back to sleep below, as before).
        const bool kinematic = e.rb && e.body->m_kinematic && !e.parked;
        if (e.settled && latest_change(*e.object) <= e.settled &&
            (!kinematic || e.rb->getActivationState() == ISLAND_SLEEPING))
            continue;
        e.settled = 0;
        bool settles = !kinematic;
        Pose p = pose_now(e);
        if (e.parked) {
            for (auto& s : e.solos) place_solo(*s, make_tf(p.position + p.rotation * s->offset, p.rotation));
            e.settled = now;
            continue;
        }
        if (!same_scale(p.scale, e.scale)) {
            build(e);
            continue;
        }
        if (e.rb && !e.body->m_kinematic && moved(e, p)) {
            // Moved by game code: the body jumps there, keeping its velocity.
            const btTransform tf = make_tf(p.position + p.rotation * e.com, p.rotation);
            e.rb->setWorldTransform(tf);
            e.rb->setInterpolationWorldTransform(tf);
            e.motion->setWorldTransform(tf);
            world.updateSingleAabb(e.rb.get());
            e.rb->activate(true);
            e.known_position = p.position;
            e.known_rotation = p.rotation;
        }
        if (e.rb && e.body->m_kinematic) {
            // A kinematic body standing still (a figure frozen in place) sleeps, so Bullet
            // neither refreshes its box nor derives its velocity each step; it wakes the
            // step its object moves. Pairs with an awake side (triggers, dynamic bodies)
            // are still tested, and ray casts see sleeping bodies alike.
            const bool moving = moved(e, p);
            // Settled: standing still and asleep (the step after a move still has to put
            // it to sleep; a ray cast leaves that to the next step).
            settles = !moving && (!for_query || e.rb->getActivationState() == ISLAND_SLEEPING);
            const btTransform tf = make_tf(p.position + p.rotation * e.com, p.rotation);
            if (for_query) {
                // Bullet derives a kinematic body's velocity from its interpolation
                // transform, which stays at the last step: the next step is unaffected.
                // The known pose stays too, so that step still sees the move and wakes it.
                if (moving) {
                    e.motion->setWorldTransform(tf);
                    e.rb->setWorldTransform(tf);
                    world.updateSingleAabb(e.rb.get());
                }
            } else if (!moving) {
                if (e.rb->getActivationState() != ISLAND_SLEEPING) {
                    e.rb->setLinearVelocity(btVector3(0, 0, 0));
                    e.rb->setAngularVelocity(btVector3(0, 0, 0));
                    e.rb->forceActivationState(ISLAND_SLEEPING);
                }
            } else {
                if (e.rb->getActivationState() == ISLAND_SLEEPING) e.rb->forceActivationState(DISABLE_DEACTIVATION);
                e.motion->setWorldTransform(tf);
                e.known_position = p.position;
                e.known_rotation = p.rotation;
            }
        }
        for (auto& s : e.solos) place_solo(*s, make_tf(p.position + p.rotation * s->offset, p.rotation));
        // Settled: fixed colliders at the pose, a dynamic body at its known pose.
        if (settles) e.settled = now;
    }
}

// Builds one entry now if it is due (a body call before the first step).
void PhysicsWorld::Impl::sync_one(Entry& e) {
    if (relations_dirty) {
        sync_builds();
        return;
    }
    if (e.dirty) build(e);
}

btRigidBody* PhysicsWorld::Impl::ensure(const RigidBody& b) {
    Entry* e = find(b.game_object());
    if (!e || e->body != &b) return nullptr;
    if (e->dirty) sync_one(*e);
    return e->rb.get();
}

}  // namespace nf
