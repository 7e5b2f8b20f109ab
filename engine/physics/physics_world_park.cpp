// Parking: a running figure carries a dozen kinematic bone bodies that follow its
// animation. Kept in Bullet's world, each costs a pose, a velocity derived from its last
// pose, a box refresh in the broadphase and the pairs that box finds, every step, though
// in a crowd on open ground they touch nothing that can respond. So while all bodies of
// one ragdoll are kinematic and nothing they could meet is near, they leave the world;
// one box query around the owner per step tells when something comes near again.

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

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
    // Runs whenever a body comes or goes (a level that spawns and clears pieces: often),
    // so sorted arrays instead of hash maps. The ragdolls come out in the order their
    // first bodies were created, each with its bodies in creation order.
    struct Member {
        const GameObject* owner;
        Entry* entry;
        std::size_t rank;  // creation order among the bodies
    };
    std::vector<Member> members;
    members.reserve(entries.size());
    for (auto& e : entries)
        if (e->built && e->rb && e->body) members.push_back({e->owner, e.get(), members.size()});
    // A stable sort by owner, done on runs: bodies of one owner are mostly made one after
    // another (a figure's bones, a candy's pieces), so a few hundred bodies make a handful
    // of runs, and runs of one owner keep their creation order as the members would.
    {
        struct Run {
            const GameObject* owner;
            std::size_t begin, end;
        };
        std::vector<Run> runs;
        for (std::size_t i = 0; i < members.size();) {
            std::size_t j = i + 1;
            while (j < members.size() && members[j].owner == members[i].owner) ++j;
            runs.push_back({members[i].owner, i, j});
            i = j;
        }
        std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
            return std::less<const GameObject*>()(a.owner, b.owner);
        });
        std::vector<Member> sorted;
        sorted.reserve(members.size());
        for (const Run& run : runs) sorted.insert(sorted.end(), members.begin() + run.begin, members.begin() + run.end);
        members = std::move(sorted);
    }
    struct Group {
        std::size_t begin, end;  // in members
        std::size_t first;       // creation rank of its first body
    };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < members.size();) {
        std::size_t j = i + 1;
        while (j < members.size() && members[j].owner == members[i].owner) ++j;
        groups.push_back({i, j, members[i].rank});
        i = j;
    }
    // Owner order (as sorted) to the ragdoll's place in `next`.
    std::vector<std::size_t> place(groups.size());
    {
        std::vector<std::size_t> by_first(groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) by_first[g] = g;
        std::sort(by_first.begin(), by_first.end(),
                  [&](std::size_t a, std::size_t b) { return groups[a].first < groups[b].first; });
        for (std::size_t k = 0; k < by_first.size(); ++k) place[by_first[k]] = k;
    }
    // The reach seen so far stays with the ragdoll (while its first body is the same): a
    // parked ragdoll is not measured again.
    std::vector<const Ragdoll*> old;
    old.reserve(ragdolls.size());
    for (const Ragdoll& r : ragdolls) old.push_back(&r);
    std::sort(old.begin(), old.end(), [](const Ragdoll* a, const Ragdoll* b) {
        return std::less<const GameObject*>()(a->owner, b->owner);
    });
    std::vector<Ragdoll> next(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        Ragdoll& r = next[place[g]];
        r.owner = members[groups[g].begin].owner;
        r.parkable = true;
        auto known = std::lower_bound(old.begin(), old.end(), r.owner, [](const Ragdoll* a, const GameObject* o) {
            return std::less<const GameObject*>()(a->owner, o);
        });
        if (known != old.end() && (*known)->owner == r.owner &&
            (*known)->bodies.front() == members[groups[g].begin].entry) {
            r.radius = (*known)->radius;
            r.wait = (*known)->wait;  // a body switching elsewhere is no reason to look sooner
        }
        r.bodies.reserve(groups[g].end - groups[g].begin);
        for (std::size_t i = groups[g].begin; i < groups[g].end; ++i) {
            Entry* e = members[i].entry;
            r.bodies.push_back(e);
            if (!e->body->m_kinematic) r.parkable = false;
            if (e->parked) r.parked = true;
        }
    }
    auto ragdoll_of = [&](const GameObject* owner) -> Ragdoll* {
        auto it = std::lower_bound(groups.begin(), groups.end(), owner, [&](const Group& g, const GameObject* o) {
            return std::less<const GameObject*>()(members[g.begin].owner, o);
        });
        if (it == groups.end() || members[it->begin].owner != owner) return nullptr;
        return &next[place[static_cast<std::size_t>(it - groups.begin())]];
    };
    // A working joint (one side dynamic) needs both bodies in the world.
    for (auto& j : joints) {
        if (!j->constraint || !j->constraint->isEnabled()) continue;
        for (Entry* side : {j->a, j->b}) {
            if (!side) continue;
            if (Ragdoll* r = ragdoll_of(side->owner)) r->parkable = false;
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
    // Would this proxy pair with a bone of the ragdoll?
    const auto meets = [&r](const btBroadphaseProxy& proxy) {
        const int group = proxy.m_collisionFilterGroup;
        if (group & g_dynamic) return true;
        if (!meets_bones(group, proxy.m_collisionFilterMask)) return false;
        // A trigger on the owner or above it is related to every bone: never a pair.
        auto* u = static_cast<const BtUser*>(static_cast<const btCollisionObject*>(proxy.m_clientObject)->getUserPointer());
        const GameObject* g = u && u->entry ? u->entry->object : nullptr;
        return !g || !(g == r.owner || r.owner->is_descendant_of(*g));
    };
    const btVector3 h(half, half, half);
    const btVector3 c = bt(center);
    const btDbvtVolume box = btDbvtVolume::FromMM(c - h, c + h);
    // Both of the broadphase's trees, as its own box query walks them, but stopping at the
    // first proxy that counts: beside a heap of pieces the box holds hundreds of leaves,
    // and the first dynamic one among them settles it.
    static thread_local std::vector<const btDbvtNode*> stack;  // kept: a query allocates nothing
    for (const btDbvt& tree : broadphase.m_sets) {
        if (!tree.m_root) continue;
        stack.clear();
        stack.push_back(tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* n = stack.back();
            stack.pop_back();
            if (!Intersect(n->volume, box)) continue;
            if (n->isinternal()) {
                stack.push_back(n->childs[0]);
                stack.push_back(n->childs[1]);
            } else if (meets(*static_cast<const btBroadphaseProxy*>(n->data))) {
                return true;
            }
        }
    }
    return false;
}

void PhysicsWorld::Impl::park(Ragdoll& r) {
    for (Entry* e : r.bodies) {
        if (e->parked) continue;
        world.removeRigidBody(e->rb.get());
        e->parked = true;
        sync_dirty = true;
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
    sync_dirty = true;
    e.settled = 0;
    btRigidBody& rb = *e.rb;
    // Back at the current pose, standing still: the first step after derives its
    // velocity from here, as for a body that had been asleep.
    place_still(e, poses(*e.object));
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
    // Only a dynamic body or a trigger can bring a parked ragdoll back (see anything_near).
    const bool nothing_to_meet = trigger_solos == 0 && dynamic_entries().empty();
    for (Ragdoll& r : ragdolls) {
        if (!r.parkable) continue;
        if (!r.parked && r.wait > 0) {
            --r.wait;
            continue;
        }
        if (r.parked && nothing_to_meet) continue;
        // The same pose while nothing up the first body's chain moved since.
        const GameObject& first = *r.bodies.front()->object;
        if (!r.center_seen || !unchanged_since(first, r.center_seen)) {
            // Through the cache even when parked: a parked bone with a trigger on it is
            // still synced, and finds its parent's pose kept.
            const std::uint64_t now = Transform::latest_version();
            Entry& e = *r.bodies.front();
            r.center = first.parent() ? pose_from_parent(e, chain_latest(*first.parent()), now).position
                                      : poses(first).position;
            r.center_seen = now;
        }
        const glm::vec3 center = r.center;
        if (!r.parked) {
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
