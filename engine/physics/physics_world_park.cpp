// Parking: a running figure carries a dozen kinematic bone bodies that follow its
// animation. Kept in Bullet's world, each costs a pose, a velocity derived from its last
// pose, a box refresh in the broadphase and the pairs that box finds, every step, though
// in a crowd on open ground they touch nothing that can respond. So while all bodies of
// one ragdoll are kinematic and nothing they could meet is near, they leave the world;
// one box query around the owner per step tells when something comes near again.

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <unordered_map>

#include "engine/physics/physics_world_internal.h"

namespace nf {

using namespace physics_detail;

namespace {

// Nothing moves far enough in one step to cross these: a body comes back while whatever
// approaches is still a metre away, and leaves again only once it is half a metre further.
constexpr float come_back_margin = 1.0f;
constexpr float stay_margin = 1.5f;
// Parking late costs only time, coming back late would miss a touch: a ragdoll in the
// world that had something near looks again only every few steps; a parked one every step.
constexpr int recheck_steps = 8;

}  // namespace

void PhysicsWorld::Impl::regroup_ragdolls() {
    ragdolls_dirty = false;
    // Keep what is parked parked across the regroup: bodies of a ragdoll that is no
    // longer parkable come back below.
    std::unordered_map<const GameObject*, std::size_t> at;
    std::vector<Ragdoll> next;
    // The reach seen so far stays with the ragdoll (while its first body is the same): a
    // parked ragdoll is not measured again.
    std::unordered_map<const GameObject*, std::pair<const Entry*, float>> reach;
    for (const Ragdoll& r : ragdolls) reach.emplace(r.owner, std::make_pair(r.bodies.front(), r.radius));
    for (auto& e : entries) {
        if (!e->built || !e->rb || !e->body) continue;
        auto [it, fresh] = at.emplace(e->owner, next.size());
        if (fresh) {
            next.emplace_back();
            next.back().owner = e->owner;
            next.back().parkable = true;
            if (auto known = reach.find(e->owner); known != reach.end() && known->second.first == e.get())
                next.back().radius = known->second.second;
        }
        Ragdoll& r = next[it->second];
        r.bodies.push_back(e.get());
        if (!e->body->m_kinematic) r.parkable = false;
        if (e->parked) r.parked = true;
    }
    // A working joint (one side dynamic) needs both bodies in the world.
    for (auto& j : joints) {
        if (!j->constraint || !j->constraint->isEnabled()) continue;
        for (Entry* side : {j->a, j->b}) {
            if (!side) continue;
            auto it = at.find(side->owner);
            if (it != at.end()) next[it->second].parkable = false;
        }
    }
    for (Ragdoll& r : next) {
        // Partly parked (a body was rebuilt or joined since): all come back, and the
        // next step decides again for the whole ragdoll.
        bool all = true;
        for (Entry* e : r.bodies) all = all && e->parked;
        if (r.parked && (!r.parkable || !all)) unpark(r);
        if (!r.parkable) r.parked = false;
    }
    // A joint left out holding a body that came back (released, rebuilt) returns too.
    for (auto& j : joints) {
        if (!j->parked) continue;
        if ((j->a && !j->a->parked) || (j->b && !j->b->parked) || j->constraint->isEnabled()) {
            world.addConstraint(j->constraint.get(), !j->joint->enable_collision);
            j->parked = false;
        }
    }
    ragdolls = std::move(next);
}

bool PhysicsWorld::Impl::anything_near(const Ragdoll& r, const glm::vec3& center, float half) const {
    struct Near : btBroadphaseAabbCallback {
        const GameObject* owner = nullptr;
        bool found = false;
        bool process(const btBroadphaseProxy* proxy) override {
            if (found) return false;
            const int group = proxy->m_collisionFilterGroup;
            if (group & g_dynamic) {
                found = true;
            } else if (group & g_triggers) {
                // A trigger on the owner or above it is related to every bone: never a pair.
                auto* u = static_cast<const BtUser*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
                const GameObject* g = u && u->entry ? u->entry->object : nullptr;
                if (!g || !(g == owner || owner->is_descendant_of(*g))) found = true;
            }
            return !found;
        }
    } near;
    near.owner = r.owner;
    const btVector3 h(half, half, half);
    const btVector3 c = bt(center);
    // The const cast is Bullet's: a query leaves the tree as it was.
    const_cast<btDbvtBroadphase&>(broadphase).aabbTest(c - h, c + h, near);
    return near.found;
}

void PhysicsWorld::Impl::park(Ragdoll& r) {
    for (Entry* e : r.bodies) {
        if (e->parked) continue;
        world.removeRigidBody(e->rb.get());
        e->parked = true;
    }
    r.parked = true;
    // Their joints are off (both sides kinematic), yet the solver would still sort and
    // scan them every step.
    for (auto& j : joints) {
        if (!j->constraint || j->parked || j->constraint->isEnabled()) continue;
        if ((j->a && j->a->parked) || (j->b && j->b->parked)) {
            world.removeConstraint(j->constraint.get());
            j->parked = true;
        }
    }
}

void PhysicsWorld::Impl::unpark_entry(Entry& e) {
    if (!e.parked) return;
    e.parked = false;
    e.settled = 0;
    btRigidBody& rb = *e.rb;
    // Back at the current pose, standing still: the first step after derives its
    // velocity from here, as for a body that had been asleep.
    const Pose p = poses(*e.object);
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
    world.addRigidBody(&rb, e.body_group, mask_of(e.body_group));
    rb.forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::unpark(Ragdoll& r) {
    for (Entry* e : r.bodies) unpark_entry(*e);
    r.parked = false;
    for (auto& j : joints) {
        if (!j->parked) continue;
        if ((j->a && !j->a->parked) || (j->b && !j->b->parked)) {
            world.addConstraint(j->constraint.get(), !j->joint->enable_collision);
            j->parked = false;
        }
    }
}

void PhysicsWorld::Impl::unpark_all() {
    poses.clear(entries.size() * 2);  // objects moved since the last step
    if (ragdolls_dirty) regroup_ragdolls();
    for (Ragdoll& r : ragdolls)
        if (r.parked) unpark(r);
}

// Before a step, with the pose cache fresh: decides for each ragdoll whether it is parked.
void PhysicsWorld::Impl::update_parking() {
    if (ragdolls_dirty) regroup_ragdolls();
    for (Ragdoll& r : ragdolls) {
        if (!r.parkable) continue;
        const glm::vec3 center = poses(*r.bodies.front()->object).position;
        if (!r.parked) {
            if (r.wait > 0) {
                --r.wait;
                continue;
            }
            // The limbs' reach in the poses seen so far: a stride or a raised arm only ever
            // widens it.
            for (Entry* e : r.bodies)
                r.radius = std::max(r.radius, glm::length(poses(*e->object).position - center) + e->reach);
            if (anything_near(r, center, r.radius + stay_margin))
                r.wait = recheck_steps;
            else
                park(r);
        } else if (anything_near(r, center, r.radius + come_back_margin)) {
            unpark(r);
        }
    }
}

}  // namespace nf
