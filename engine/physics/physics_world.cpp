/*
 * Keeps one record per game object that has a registered collider or body, and decides which pairs
 * Bullet may test. Registering, changing or removing a component tears down the Bullet objects of
 * its record and marks it dirty; the rebuild waits for a later sync, so several changes between
 * steps cost one build. Records live in a list in creation order, which builds follow, with an
 * index by object for lookup. Cached lists of dynamic and syncing records are refilled on demand,
 * so code that builds, tears down or erases a record must raise their dirty flags.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/physics_world_internal.h"

namespace nf {

using namespace physics_detail;

// ---- the records ----

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both directions count because a trigger that meets only triggers narrows just its own mask.
    // Against a dynamic body, the body's mask accepts the trigger, but the body's group 4 is not
    // in the trigger's mask (at most 48), so the pair is refused.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* u0 = static_cast<const BtUser*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* u1 = static_cast<const BtUser*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!u0 || !u1) return true;
    if (u0->entry == u1->entry) return false;
    const bool trigger = ((p0->m_collisionFilterGroup | p1->m_collisionFilterGroup) & g_triggers) != 0;
    if (trigger) return !related(*u0->entry->object, *u1->entry->object);
    // A set collider marks a fixed object, so the self-collision rule below applies only between
    // two bodies. One body with self_collision off is enough to refuse a pair under the same
    // owner.
    const RigidBody* b0 = u0->collider ? nullptr : u0->entry->body;
    const RigidBody* b1 = u1->collider ? nullptr : u1->entry->body;
    if (b0 && b1 && (!b0->self_collision || !b1->self_collision) && u0->entry->owner == u1->entry->owner)
        return false;
    return true;
}

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // fixed objects' boxes are refreshed when they move
    // Boxes in the broadphase tree are stretched ahead of where they move by half their
    // size, so the bones of a running figure are re-inserted every few steps instead of
    // every step; the narrow phase still tests exact shapes.
    broadphase.m_prediction = 1.0f;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    use_quick_box_pairs(dispatcher);
    use_quick_convex_pairs(dispatcher);
    // Twice Bullet's default: jointed ragdolls of light limbs need it to come to rest
    // instead of trembling (see bench/physics_bench.cpp for the cost).
    world.getSolverInfo().m_numIterations = 20;
}

PhysicsWorld::Impl::~Impl() {
    // Constraints go before the bodies they join. Clearing the links afterwards makes a later
    // remove() from a surviving component return at once.
    for (auto& j : joints) drop_constraint(*j);
    for (auto& e : entries) {
        teardown(*e, false);
        if (e->body) e->body->m_link.world = nullptr;
        for (Collider* c : e->colliders) c->m_link.world = nullptr;
    }
    for (auto& j : joints) j->joint->m_link.world = nullptr;
}

// Records are held by unique_ptr so their addresses survive growth of the list; the index, the
// joints and the Bullet user pointers keep raw pointers to them.
PhysicsWorld::Impl::Entry& PhysicsWorld::Impl::entry_for(GameObject& g) {
    auto it = index.find(&g);
    if (it != index.end()) return *it->second;
    auto e = std::make_unique<Entry>();
    e->object = &g;
    Entry* raw = e.get();
    entries.push_back(std::move(e));
    index.emplace(&g, raw);
    builds_due = true;
    sync_dirty = true;
    return *raw;
}

PhysicsWorld::Impl::Entry* PhysicsWorld::Impl::find(const GameObject& g) const {
    auto it = index.find(&g);
    return it == index.end() ? nullptr : it->second;
}

// Forgets the built state (it is rebuilt before the next step or query). A dynamic
// body's velocity is kept for the rebuild.
void PhysicsWorld::Impl::teardown(Entry& e, bool keep_motion) {
    for (auto& j : joints)
        if (j->a == &e || j->b == &e) drop_constraint(*j);
    if (e.rb) {
        // The pending values are handed to the new body by build_body, which then zeroes them. A
        // kinematic body's velocity is not kept.
        if (keep_motion && e.body && !e.body->m_kinematic) {
            e.body->m_pending_velocity = to_glm(e.rb->getLinearVelocity());
            e.body->m_pending_angular = to_glm(e.rb->getAngularVelocity());
        }
        // A parked body is already out of the Bullet world, so only its flag needs resetting.
        if (!e.parked) world.removeRigidBody(e.rb.get());
        e.parked = false;
        ragdolls_dirty = true;
        dynamic_dirty = true;
        e.rb.reset();
        e.motion.reset();
    }
    for (auto& s : e.solos) {
        world.removeCollisionObject(s->object.get());
        // Must use the same test as the increment in build_solo, or the count drifts.
        if (meets_bones(s->group, s->mask())) --trigger_solos;
    }
    e.solos.clear();
    e.body_parts.clear();
    e.shapes.clear();
    e.meshes.clear();
    e.built = false;
    e.dirty = true;
    builds_due = true;
    sync_dirty = true;
}

// Frees the record once it has neither body nor colliders, so callers must not touch it
// afterwards. The teardown takes its objects out of Bullet before their memory goes.
void PhysicsWorld::Impl::erase_if_empty(Entry& e) {
    if (e.body || !e.colliders.empty()) return;
    teardown(e, false);
    index.erase(e.object);
    std::erase_if(entries, [&](const std::unique_ptr<Entry>& p) { return p.get() == &e; });
    dynamic_dirty = true;
    sync_dirty = true;
}

const std::vector<PhysicsWorld::Impl::Entry*>& PhysicsWorld::Impl::dynamic_entries() {
    if (dynamic_dirty) {
        dynamic_dirty = false;
        dynamic_bodies.clear();
        for (auto& e : entries)
            if (e->rb && !e->body->m_kinematic) dynamic_bodies.push_back(e.get());
    }
    return dynamic_bodies;
}

const std::vector<PhysicsWorld::Impl::Entry*>& PhysicsWorld::Impl::sync_entries() {
    if (sync_dirty) {
        sync_dirty = false;
        sync_list.clear();
        for (auto& e : entries)
            if (e->built && !(e->parked && e->solos.empty())) sync_list.push_back(e.get());
    }
    return sync_list;
}

// Called when a collider leaves, so an overlap after it returns counts as new. changed() does not
// call this, so a rebuild keeps the recorded pairs.
void PhysicsWorld::Impl::forget_pairs(const Collider& c) {
    std::erase_if(overlapping, [&](auto& p) { return p.first == c.m_id || p.second == c.m_id; });
}

Collider* PhysicsWorld::Impl::collider_of(const btCollisionObject* o, int part) const {
    auto* u = static_cast<const BtUser*>(o->getUserPointer());
    if (!u) return nullptr;
    if (u->collider) return u->collider;
    const auto& parts = u->entry->body_parts;
    if (parts.empty()) return nullptr;
    if (parts.size() == 1) return parts[0];
    // Parts are stored in the order of the compound's children, so the child index picks the
    // collider. With three parts, -1 gives the first and 5 the last.
    return parts[static_cast<std::size_t>(std::clamp(part, 0, static_cast<int>(parts.size()) - 1))];
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Engine& engine) : m_engine(engine), m(std::make_unique<Impl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::gravity() const { return to_glm(m->world.getGravity()); }

void PhysicsWorld::set_gravity(const glm::vec3& g) {
    m->world.setGravity(bt(g));
    // Bullet's own setGravity passes over sleeping bodies, so they get the new value here and are
    // woken to react to it. Bodies not built yet read the world's gravity in apply_mode.
    for (auto& e : m->entries)
        if (e->rb && e->body->m_use_gravity && !e->body->m_kinematic) {
            e->rb->setGravity(bt(g));
            e->rb->activate(true);
        }
}

int PhysicsWorld::solver_iterations() const { return m->world.getSolverInfo().m_numIterations; }
void PhysicsWorld::set_solver_iterations(int n) { m->world.getSolverInfo().m_numIterations = std::max(1, n); }

void PhysicsWorld::on_object_destroyed(GameObject& object) {
    Impl::Entry* e = m->find(object);
    if (!e) return;
    if (e->body) remove(*e->body);
    for (Collider* c : std::vector<Collider*>(e->colliders)) remove(*c);
}

PhysicsStats PhysicsWorld::stats() const {
    PhysicsStats s;
    s.objects = static_cast<int>(m->entries.size());
    for (auto& e : m->entries) {
        if (e->rb) {
            if (e->body->m_kinematic) {
                ++s.kinematic_bodies;
                if (e->parked) ++s.parked_bodies;
            } else {
                ++s.dynamic_bodies;
                if (e->rb->isActive()) ++s.awake_bodies;
            }
        }
        s.fixed_colliders += static_cast<int>(e->solos.size());
    }
    for (auto& j : m->joints)
        if (j->constraint) ++s.joints;
    const int manifolds = m->dispatcher.getNumManifolds();
    s.near_pairs = manifolds;
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* mf = m->dispatcher.getManifoldByIndexInternal(i);
        if (mf->getNumContacts() == 0) continue;
        ++s.touching_pairs;
        const auto* a = static_cast<const Impl::BtUser*>(mf->getBody0()->getUserPointer());
        const auto* b = static_cast<const Impl::BtUser*>(mf->getBody1()->getUserPointer());
        const bool dynamic = !mf->getBody0()->isStaticOrKinematicObject() && !mf->getBody1()->isStaticOrKinematicObject();
        // Bones of one figure share an owner and are not counted here.
        if (dynamic && a && b && a->entry && b->entry && a->entry->owner != b->entry->owner) ++s.ragdoll_pairs;
    }
    s.steps = m->steps;
    return s;
}

// ---- registration ----

void PhysicsWorld::add(Collider& c) {
    if (c.m_link.world) return;
    c.m_link.world = this;
    // A fresh id on every registration puts a collider that was disabled and enabled again last in
    // the event order.
    c.m_id = m->next_collider_id++;
    Impl::Entry& e = m->entry_for(c.game_object());
    e.colliders.push_back(&c);
    // The whole record is rebuilt, because one more solid collider can alter the body's compound
    // shape and centre of mass.
    m->teardown(e);
}

void PhysicsWorld::remove(Collider& c) {
    if (c.m_link.world != this) return;
    c.m_link.world = nullptr;
    m->forget_pairs(c);
    Impl::Entry* e = m->find(c.game_object());
    if (!e) return;
    std::erase(e->colliders, &c);
    m->teardown(*e);
    m->erase_if_empty(*e);
}

void PhysicsWorld::changed(Collider& c) {
    if (c.m_link.world != this) return;
    if (Impl::Entry* e = m->find(c.game_object())) m->teardown(*e);
}

void PhysicsWorld::add(RigidBody& b) {
    if (b.m_link.world) return;
    Impl::Entry& e = m->entry_for(b.game_object());
    // The refused body keeps a null link, so removing it later cannot detach the first one.
    if (e.body && e.body != &b) {
        m_engine.log().error("{} has two rigid bodies; the second one is ignored", b.game_object().name());
        return;
    }
    b.m_link.world = this;
    e.body = &b;
    m->teardown(e);
    // A new body can make colliders on ancestors and descendants physical; sync_builds then files
    // them under their new groups.
    m->relations_dirty = true;
}

void PhysicsWorld::remove(RigidBody& b) {
    if (b.m_link.world != this) return;
    b.m_link.world = nullptr;
    Impl::Entry* e = m->find(b.game_object());
    if (!e || e->body != &b) return;
    // Teardown comes first because it reads the body pointer, and other code expects that pointer
    // to be set while a Bullet body exists.
    m->teardown(*e);
    e->body = nullptr;
    m->relations_dirty = true;
    m->erase_if_empty(*e);
}

}  // namespace nf
