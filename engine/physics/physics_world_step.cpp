#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "engine/physics/physics_world_internal.h"

namespace nf {

using namespace physics_detail;

void PhysicsWorld::Impl::pre_step(float dt) {
    sync_builds();
    sync_transforms(false);
    for (Entry* e : dynamic_entries()) {
        if (!e->rb->isActive()) continue;
        const RigidBody& b = *e->body;
        if (b.drag > 0.0f) e->rb->setLinearVelocity(e->rb->getLinearVelocity() * (1.0f / (1.0f + b.drag * dt)));
        if (b.angular_drag > 0.0f)
            e->rb->setAngularVelocity(e->rb->getAngularVelocity() * (1.0f / (1.0f + b.angular_drag * dt)));
    }
}

void PhysicsWorld::Impl::write_back() {
    std::vector<Entry*>& found = moving_bodies;
    found.clear();
    int shallowest = 0, deepest = 0;
    for (Entry* e : dynamic_entries())
        if (e->rb->isActive()) {
            if (found.empty() || e->depth < shallowest) shallowest = e->depth;
            if (found.empty() || e->depth > deepest) deepest = e->depth;
            found.push_back(e);
        }
    if (found.empty()) return;
    // Parents first: a child's world pose is set after its parent has moved. Creation
    // order within a depth; a pass per depth, as there are only a few of them.
    std::vector<Entry*>* order = &found;
    if (shallowest != deepest) {
        std::vector<Entry*>& sorted = moving_by_depth;
        sorted.clear();
        for (int d = shallowest; d <= deepest; ++d)
            for (Entry* e : found)
                if (e->depth == d) sorted.push_back(e);
        order = &sorted;
    }
    std::vector<Entry*>& moving = *order;
    // The bones of a figure share parents: a parent's frame is worked out once, and
    // again only if a transform up its chain was written since (kept from step to step:
    // a body under a still frame finds it as the last step left it).
    std::vector<ParentMemo>& frames = parent_frames;
    for (ParentMemo& f : frames) f.used = false;
    for (Entry* e : moving) {
        const btTransform& tf = e->rb->getWorldTransform();
        const glm::quat rot = glm::normalize(to_glm(tf.getRotation()));
        Transform& t = e->object->transform();
        const GameObject* parent = e->object->parent();
        if (!parent) {
            t.set_rotation(rot);
            t.set_position(to_glm(tf.getOrigin()) - rot * e->com);
            continue;
        }
        auto it = std::find_if(frames.begin(), frames.end(), [&](const ParentMemo& f) { return f.parent == parent; });
        if (it == frames.end()) {
            frames.push_back({parent, 0, {}, true});
            it = frames.end() - 1;
        }
        it->used = true;
        if (it->version == 0 || !unchanged_since(*parent, it->version)) {
            it->frame = Transform::frame_of(parent->transform());
            it->version = Transform::latest_version();
        }
        t.set_rotation(rot, it->frame);
        t.set_position(to_glm(tf.getOrigin()) - rot * e->com, it->frame);
    }
    std::erase_if(frames, [](const ParentMemo& f) { return !f.used; });
    // Read back after every write: a child's pose also moves when its parent does. Read
    // the way the next step reads poses, so a body nobody moved is seen as not moved.
    poses.clear(entries.size() * 2);
    for (Entry* e : moving) {
        const Pose p = poses(*e->object);
        e->known_position = p.position;
        e->known_rotation = p.rotation;
    }
}

void PhysicsWorld::Impl::collect_overlaps() {
    std::vector<Pair>& now = touching_now;
    now.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->hasContactResponse() && o1->hasContactResponse()) continue;  // no trigger in it
        int touching = -1;
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() <= 0.0f) {
                touching = k;
                break;
            }
        if (touching < 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(touching);
        Collider* c0 = collider_of(o0, pt.m_index0);
        Collider* c1 = collider_of(o1, pt.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        if (c0->m_id > c1->m_id) std::swap(c0, c1);
        now.push_back({c0->m_id, c1->m_id, c0, c1});
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    std::vector<std::pair<std::uint64_t, std::uint64_t>>& ids = overlapping_next;
    ids.clear();
    for (const Pair& p : now) {
        ids.emplace_back(p.a_id, p.b_id);
        if (!std::binary_search(overlapping.begin(), overlapping.end(), ids.back()))
            pending.emplace_back(Handle<Collider>(p.a), Handle<Collider>(p.b));
    }
    overlapping.swap(ids);
}

void PhysicsWorld::Impl::deliver(const Handle<Collider>& a, const Handle<Collider>& b) {
    auto pair_alive = [&] { return a && b && a->is_active_and_enabled() && b->is_active_and_enabled(); };
    const Handle<Collider>* sides[2][2] = {{&a, &b}, {&b, &a}};
    for (auto& side : sides) {
        if (!pair_alive()) return;
        GameObject& receiver = (*side[0])->game_object();
        std::vector<Handle<Component>> targets;
        for (auto& c : receiver.components()) targets.emplace_back(c.get());
        for (auto& t : targets) {
            if (!pair_alive()) return;
            if (!t || !t->is_active_and_enabled()) continue;
            try {
                t->on_trigger_enter(**side[1]);
            } catch (const std::exception& ex) {
                engine.log().error("Exception in on_trigger_enter of {}: {}", receiver.name(), ex.what());
            }
        }
    }
}

// ---- PhysicsWorld ----

void PhysicsWorld::fixed_step(double dt) {
    const float fdt = static_cast<float>(dt);
    m->pre_step(fdt);
    m->world.stepSimulation(fdt, 1, fdt);
    ++m->steps;
    m->write_back();
    m->collect_overlaps();
}

void PhysicsWorld::after_fixed_step() {
    auto events = std::move(m->pending);
    m->pending.clear();
    for (auto& [a, b] : events) m->deliver(a, b);
}

}  // namespace nf
