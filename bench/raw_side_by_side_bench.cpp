// The engine's hot pieces side by side with their raw libraries, on the same worlds:
// every registered level played headless by its bot (as levels_bench plays it), and
// in lockstep with it
//   - a plain Bullet world built from the engine's own Bullet world (the same shapes,
//     bodies, masses, inertia, flags, groups and masks, sleeping state, constraints,
//     gravity, solver and broadphase settings, and the engine's rule for waking sleeping
//     bodies), stepped with stepSimulation(dt, 1, dt)
//     after the engine's step, its kinematic bodies and fixed objects taking the poses
//     the engine gave its own that step, its dynamic bodies getting the same drag and
//     their poses read back, and the trigger pairs that began to touch collected;
//   - a plain Detour crowd on the engine's navigation mesh, with the same agents at the
//     same places, the same parameters, avoidance presets and destinations, updated
//     with dtCrowd::update after the engine's navigation update, positions read back.
// Whenever the engine's world changes shape (bodies come, go or switch between
// kinematic and dynamic, joints wake, agents come, go or are moved by game code) the
// plain copy is made again, untimed, and the next few steps are left out on both sides
// (so the engine's own rebuilds at such a step are not in the figures either).
//
// Timing: marker systems placed around the engine's navigation and physics systems in
// the engine's system order (see Lockstep) read the clock just before and just after
// each, so the engine's figure is exactly its NavigationSystem::frame_update and its
// PhysicsWorld::fixed_step in the running game; the plain side is timed around its own
// update and step only (reading the engine's poses and requests is not counted).
// The same Detour code run twice in a row is faster the second time (its instructions
// and branches are warm: a second plain crowd updated after the first took 6-8 % less),
// so the two crowds take turns at going first, in blocks of frames: the plain crowd
// either makes the frame's update just after the engine's, or makes it at the start of
// the next frame, before the engine's, with the requests it took after the engine's
// update (the same requests either way). Bullet's step likewise: the plain world steps
// either just after the engine's step or just before the engine's next, from the same
// bodies and poses, taken after the engine's step either way (on the smallest worlds
// the order alone moved the ratio by 0.3-0.9).
//
// Per level, as counters (medians over the repetitions with the aggregate rows):
//   physics_engine_us, physics_raw_us   mean cost of one fixed step (us)
//   physics_x                           engine / raw, of those means
//   physics_p50_x                       engine / raw, of the per-step medians
//   crowd_engine_us, crowd_raw_us, crowd_x, crowd_p50_x   the same for a frame's crowd
//   physics_after_x, physics_before_x   physics_x of the steps where the plain world
//                                       stepped after the engine's, and before its next
//   crowd_after_x, crowd_before_x       crowd_x of the frames where the plain crowd went
//                                       after the engine's, and before it
//   bodies, agents                      the largest world seen (collision objects, agents)
//   steps, frames                       how many were compared
//   physics_copies, crowd_copies        how often the plain copies were made again
//   manifolds_x                         contact manifolds, engine / raw, over the steps
//                                       compared (1: the copy meets what the engine meets;
//                                       0: no contacts on either side)
//   crowd_drift_m                       mean distance between an engine agent and its copy
//
//   raw_side_by_side_bench [--benchmark_filter=RedLight]
//
// The same comparison in instructions (the machine's load does not move them): run it
// under callgrind and set the inclusive cost of PhysicsWorld::fixed_step against
// RawPhysics::step, and of NavigationSystem::frame_update (less its Impl::build, the
// mesh built at the load) against RawCrowd::update.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <unordered_map>
#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>

#include "app/stage_list.h"
#include "engine/nav/navigation.h"
#include "engine/nav/navigation_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/collision_groups.h"
#include "engine/physics/physics_world_internal.h"
#include "engine/physics/resting_world.h"
#include "engine/testing/harness.h"
#include "shell/autoplay/autoplay_driver.h"
#include "shell/game_scenes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double play_seconds = 10.0;
constexpr double settle_seconds = 0.5;  // the level's first moments (its start tap) are not compared
constexpr int skip_after_copy = 3;      // steps (frames) left out after the copy was made again
constexpr int order_block = 25;         // frames (steps) in a row the same crowd (world) goes first

double us_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double mean(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    return v.empty() ? 0.0 : s / static_cast<double>(v.size());
}

// The engine's Bullet world and Detour crowd, through the accessors its internal headers
// give benchmarks.
auto& records(nf::PhysicsWorld& w) { return nf::PhysicsWorldInternals::of(w); }
auto& records(nf::NavigationSystem& n) { return nf::NavigationInternals::of(n); }
int crowd_index(const nf::NavMeshAgent& a) { return nf::NavigationInternals::crowd_index(a); }
using PhysicsImpl = std::remove_reference_t<decltype(records(std::declval<nf::PhysicsWorld&>()))>;
using NavImpl = std::remove_reference_t<decltype(records(std::declval<nf::NavigationSystem&>()))>;

// ---- plain Bullet ----

// What the broadphase filter needs to know of one collision object, as plain data.
struct FilterInfo {
    const void* entry = nullptr;    // objects of one entry never pair
    const void* owner = nullptr;    // the ragdoll a body belongs to
    bool body = false;              // the entry's body (not a fixed collider of it)
    bool self_collision = true;
    std::vector<const void*> line;  // the object and its ancestors
};

bool related(const FilterInfo& a, const FilterInfo& b) {
    const void* oa = a.line.front();
    const void* ob = b.line.front();
    return std::find(a.line.begin(), a.line.end(), ob) != a.line.end() ||
           std::find(b.line.begin(), b.line.end(), oa) != b.line.end();
}

struct RawFilter : btOverlapFilterCallback {
    const std::vector<FilterInfo>* info = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const int i0 = static_cast<btCollisionObject*>(p0->m_clientObject)->getUserIndex();
        const int i1 = static_cast<btCollisionObject*>(p1->m_clientObject)->getUserIndex();
        if (i0 < 0 || i1 < 0) return true;
        const FilterInfo& a = (*info)[static_cast<std::size_t>(i0)];
        const FilterInfo& b = (*info)[static_cast<std::size_t>(i1)];
        if (a.entry == b.entry) return false;
        if ((p0->m_collisionFilterGroup | p1->m_collisionFilterGroup) & nf::physics_detail::g_triggers)
            return !related(a, b);
        if (a.body && b.body && (!a.self_collision || !b.self_collision) && a.owner == b.owner) return false;
        return true;
    }
};

struct TriangleCopy : btInternalTriangleIndexCallback {
    btTriangleMesh* out = nullptr;
    void internalProcessTriangleIndex(btVector3* t, int, int) override { out->addTriangle(t[0], t[1], t[2], true); }
};

bool same_tf(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

// A Bullet world of its own, made from the engine's and then stepped by itself.
class RawPhysics {
public:
    explicit RawPhysics(nf::PhysicsWorld& engine_world) : m_engine(records(engine_world)) {}
    ~RawPhysics() { clear(); }
    RawPhysics(const RawPhysics&) = delete;
    RawPhysics& operator=(const RawPhysics&) = delete;

    int objects() const { return m_world.getNumCollisionObjects(); }
    // Contact manifolds after the last step, the engine's and ours: how closely the
    // copy follows the engine's world.
    int engine_manifolds() const { return m_engine.dispatcher.getNumManifolds(); }
    int manifolds() const { return const_cast<btCollisionDispatcher&>(m_dispatcher).getNumManifolds(); }

    // The engine's world as a fingerprint of what would need a new copy.
    std::uint64_t shape_of_engine() const {
        const btDiscreteDynamicsWorld& w = m_engine.world;
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        const auto& all = w.getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            mix(reinterpret_cast<std::uintptr_t>(all[i]));
            mix(reinterpret_cast<std::uintptr_t>(all[i]->getCollisionShape()));
            mix(static_cast<std::uint64_t>(all[i]->getCollisionFlags()));
            if (const btRigidBody* rb = btRigidBody::upcast(all[i])) mix(static_cast<std::uint64_t>(rb->getInvMass() * 1e4f));
        }
        for (int i = 0; i < w.getNumConstraints(); ++i) {
            const btTypedConstraint* c = w.getConstraint(i);
            mix(reinterpret_cast<std::uintptr_t>(c));
            mix(c->isEnabled() ? 1 : 2);
        }
        return h;
    }

    // Copies the engine's world as it stands (after its step).
    void copy() {
        clear();
        btDiscreteDynamicsWorld& src = m_engine.world;
        m_world.setGravity(src.getGravity());
        m_world.setForceUpdateAllAabbs(src.getForceUpdateAllAabbs());
        m_world.getSolverInfo() = src.getSolverInfo();
        m_broadphase.m_prediction = m_engine.broadphase.m_prediction;
        m_filter.info = &m_info;
        m_world.getPairCache()->setOverlapFilterCallback(&m_filter);

        std::unordered_map<const btCollisionObject*, btCollisionObject*> to_raw;
        const auto& all = src.getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            const btCollisionObject* o = all[i];
            btCollisionShape* shape = clone(o->getCollisionShape());
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            const int group = proxy ? proxy->m_collisionFilterGroup : 1;
            const int mask = proxy ? proxy->m_collisionFilterMask : -1;
            btCollisionObject* raw = nullptr;
            if (const btRigidBody* rb = btRigidBody::upcast(o)) {
                const float mass = rb->getInvMass() > 0.0f ? 1.0f / rb->getInvMass() : 0.0f;
                auto motion = std::make_unique<btDefaultMotionState>(rb->getWorldTransform());
                btRigidBody::btRigidBodyConstructionInfo ci(mass, motion.get(), shape, rb->getLocalInertia());
                ci.m_linearDamping = rb->getLinearDamping();
                ci.m_angularDamping = rb->getAngularDamping();
                ci.m_friction = rb->getFriction();
                ci.m_restitution = rb->getRestitution();
                ci.m_linearSleepingThreshold = rb->getLinearSleepingThreshold();
                ci.m_angularSleepingThreshold = rb->getAngularSleepingThreshold();
                auto body = std::make_unique<btRigidBody>(ci);
                body->setUserIndex(filter_info(o));  // before it enters: the broadphase pairs it at once
                body->setCollisionFlags(rb->getCollisionFlags());
                body->setFlags(rb->getFlags());
                body->setWorldTransform(rb->getWorldTransform());
                body->setInterpolationWorldTransform(rb->getInterpolationWorldTransform());
                body->setLinearVelocity(rb->getLinearVelocity());
                body->setAngularVelocity(rb->getAngularVelocity());
                body->setInterpolationLinearVelocity(rb->getInterpolationLinearVelocity());
                body->setInterpolationAngularVelocity(rb->getInterpolationAngularVelocity());
                m_world.addRigidBody(body.get(), group, mask);
                body->setGravity(rb->getGravity());
                body->forceActivationState(rb->getActivationState());
                body->setDeactivationTime(rb->getDeactivationTime());
                if (rb->isKinematicObject()) {
                    btTransform tf;
                    rb->getMotionState()->getWorldTransform(tf);
                    m_kinematic.push_back({rb, body.get(), motion.get(), tf});
                } else if (!rb->isStaticObject()) {
                    const auto* user = static_cast<const PhysicsImpl::BtUser*>(rb->getUserPointer());
                    const nf::RigidBody* b = user && user->entry ? user->entry->body : nullptr;
                    m_dynamic.push_back({rb, body.get(), b ? b->drag : 0.0f, b ? b->angular_drag : 0.0f});
                }
                raw = body.get();
                m_motions.push_back(std::move(motion));
                m_objects.push_back(std::move(body));
            } else {
                auto fixed = std::make_unique<btCollisionObject>();
                fixed->setUserIndex(filter_info(o));
                fixed->setCollisionShape(shape);
                fixed->setWorldTransform(o->getWorldTransform());
                fixed->setFriction(o->getFriction());
                fixed->setRestitution(o->getRestitution());
                fixed->setCollisionFlags(o->getCollisionFlags());
                m_world.addCollisionObject(fixed.get(), group, mask);
                fixed->forceActivationState(o->getActivationState());
                m_fixed.push_back({o, fixed.get()});
                raw = fixed.get();
                m_objects.push_back(std::move(fixed));
            }
            to_raw.emplace(o, raw);
        }
        for (int i = 0; i < src.getNumConstraints(); ++i) copy_constraint(*src.getConstraint(i), to_raw);
        m_out.assign(m_dynamic.size(), btTransform::getIdentity());
        m_touching.clear();
    }

    // The engine's dynamic bodies as its step is about to find them, game code's pushes,
    // throws and wake-ups included (not timed). Only while the engine's world still has
    // the shape of the copy.
    void take_engine_bodies() {
        for (Dynamic& d : m_dynamic) {
            const btRigidBody& b = *d.source;
            d.tf = b.getWorldTransform();
            d.velocity = b.getLinearVelocity();
            d.spin = b.getAngularVelocity();
            d.force = b.getTotalForce();
            d.torque = b.getTotalTorque();
            d.activation = b.getActivationState();
            d.still_for = b.getDeactivationTime();
        }
        m_bodies_taken = true;
    }
    // Our dynamic bodies start the step where the engine's do, so what game code does to
    // the engine's bodies happens to ours too (not timed).
    void give_engine_bodies() {
        if (!m_bodies_taken) return;
        m_bodies_taken = false;
        for (Dynamic& d : m_dynamic) {
            btRigidBody& b = *d.raw;
            b.setWorldTransform(d.tf);
            b.setInterpolationWorldTransform(d.tf);
            b.setLinearVelocity(d.velocity);
            b.setAngularVelocity(d.spin);
            b.clearForces();
            b.applyCentralForce(d.force);
            b.applyTorque(d.torque);
            if (b.getActivationState() != d.activation) b.forceActivationState(d.activation);
            b.setDeactivationTime(d.still_for);
        }
    }

    // The poses the engine's step gave its kinematic bodies and fixed objects, read
    // from the engine (not timed).
    void take_engine_poses() {
        for (Kinematic& k : m_kinematic) k.source->getMotionState()->getWorldTransform(k.next);
        for (Fixed& f : m_fixed) f.next = f.source->getWorldTransform();
    }

    // One step as a program on plain Bullet would make it (timed).
    [[gnu::noinline]] void step(float dt) {
        for (Kinematic& k : m_kinematic) {
            if (same_tf(k.next, k.last)) {
                if (k.raw->getActivationState() != ISLAND_SLEEPING) {
                    k.raw->setLinearVelocity(btVector3(0, 0, 0));
                    k.raw->setAngularVelocity(btVector3(0, 0, 0));
                    k.raw->forceActivationState(ISLAND_SLEEPING);
                }
                continue;
            }
            if (k.raw->getActivationState() == ISLAND_SLEEPING) k.raw->forceActivationState(DISABLE_DEACTIVATION);
            k.motion->setWorldTransform(k.next);
            k.last = k.next;
        }
        for (Fixed& f : m_fixed) {
            if (same_tf(f.next, f.raw->getWorldTransform())) continue;
            f.raw->setWorldTransform(f.next);
            m_world.updateSingleAabb(f.raw);
        }
        for (Dynamic& d : m_dynamic) {
            if (!d.raw->isActive()) continue;
            if (d.drag > 0.0f) d.raw->setLinearVelocity(d.raw->getLinearVelocity() * (1.0f / (1.0f + d.drag * dt)));
            if (d.angular_drag > 0.0f)
                d.raw->setAngularVelocity(d.raw->getAngularVelocity() * (1.0f / (1.0f + d.angular_drag * dt)));
        }
        m_world.stepSimulation(dt, 1, dt);
        for (std::size_t i = 0; i < m_dynamic.size(); ++i)
            if (m_dynamic[i].raw->isActive()) m_out[i] = m_dynamic[i].raw->getWorldTransform();
        collect_touching();
    }

private:
    struct Kinematic {
        const btRigidBody* source;
        btRigidBody* raw;
        btDefaultMotionState* motion;
        btTransform last;
        btTransform next = btTransform::getIdentity();
    };
    struct Fixed {
        const btCollisionObject* source;
        btCollisionObject* raw;
        btTransform next = btTransform::getIdentity();
    };
    struct Dynamic {
        const btRigidBody* source;
        btRigidBody* raw;
        float drag, angular_drag;
        // The engine's body as the step found it.
        btTransform tf = btTransform::getIdentity();
        btVector3 velocity{0, 0, 0}, spin{0, 0, 0}, force{0, 0, 0}, torque{0, 0, 0};
        int activation = ACTIVE_TAG;
        float still_for = 0.0f;
    };

    void clear() {
        for (auto& c : m_constraints) m_world.removeConstraint(c.get());
        for (auto& o : m_objects) m_world.removeCollisionObject(o.get());
        m_constraints.clear();
        m_objects.clear();
        m_motions.clear();
        m_shapes.clear();
        m_meshes.clear();
        m_kinematic.clear();
        m_fixed.clear();
        m_dynamic.clear();
        m_bodies_taken = false;
        m_info.clear();
        m_touching.clear();
        m_world.getBroadphase()->resetPool(&m_dispatcher);
    }

    int filter_info(const btCollisionObject* o) {
        const auto* user = static_cast<const PhysicsImpl::BtUser*>(o->getUserPointer());
        if (!user || !user->entry) return -1;
        FilterInfo f;
        f.entry = user->entry;
        f.owner = user->entry->owner;
        f.body = user->collider == nullptr;
        f.self_collision = user->entry->body ? user->entry->body->self_collision : true;
        for (const nf::GameObject* g = user->entry->object; g; g = g->parent()) f.line.push_back(g);
        m_info.push_back(std::move(f));
        return static_cast<int>(m_info.size()) - 1;
    }

    btCollisionShape* keep(std::unique_ptr<btCollisionShape> s) {
        m_shapes.push_back(std::move(s));
        return m_shapes.back().get();
    }

    // A shape of our own equal to the engine's (the engine's go when its objects do).
    btCollisionShape* clone(const btCollisionShape* s) {
        btCollisionShape* out = nullptr;
        switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            out = keep(std::make_unique<btBoxShape>(static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin()));
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            out = keep(std::make_unique<btSphereShape>(static_cast<const btSphereShape*>(s)->getRadius()));
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* c = static_cast<const btCapsuleShape*>(s);
            const float r = c->getRadius(), h = 2.0f * c->getHalfHeight();
            if (c->getUpAxis() == 0)
                out = keep(std::make_unique<btCapsuleShapeX>(r, h));
            else if (c->getUpAxis() == 1)
                out = keep(std::make_unique<btCapsuleShape>(r, h));
            else
                out = keep(std::make_unique<btCapsuleShapeZ>(r, h));
            break;
        }
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            const auto* c = static_cast<const btConvexHullShape*>(s);
            auto hull = std::make_unique<btConvexHullShape>(&c->getUnscaledPoints()->getX(), c->getNumPoints());
            hull->setMargin(c->getMargin());
            hull->recalcLocalAabb();
            out = keep(std::move(hull));
            break;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            const auto* c = static_cast<const btCompoundShape*>(s);
            auto compound = std::make_unique<btCompoundShape>();
            for (int i = 0; i < c->getNumChildShapes(); ++i)
                compound->addChildShape(c->getChildTransform(i), clone(c->getChildShape(i)));
            out = keep(std::move(compound));
            break;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            const auto* t = static_cast<const btBvhTriangleMeshShape*>(s);
            auto mesh = std::make_unique<btTriangleMesh>(true, false);
            TriangleCopy copy;
            copy.out = mesh.get();
            const btVector3 big(1e30f, 1e30f, 1e30f);
            t->getMeshInterface()->InternalProcessAllTriangles(&copy, -big, big);
            out = keep(std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true));
            m_meshes.push_back(std::move(mesh));
            break;
        }
        default:
            out = keep(std::make_unique<btEmptyShape>());
            break;
        }
        out->setLocalScaling(s->getLocalScaling());
        return out;
    }

    void copy_constraint(const btTypedConstraint& c, const std::unordered_map<const btCollisionObject*, btCollisionObject*>& to_raw) {
        auto a = to_raw.find(&c.getRigidBodyA());
        auto b = to_raw.find(&c.getRigidBodyB());
        if (a == to_raw.end() || b == to_raw.end()) return;
        btRigidBody& ra = *btRigidBody::upcast(a->second);
        btRigidBody& rb = *btRigidBody::upcast(b->second);
        std::unique_ptr<btTypedConstraint> out;
        if (c.getConstraintType() == HINGE_CONSTRAINT_TYPE) {
            const auto& h = static_cast<const btHingeConstraint&>(c);
            auto copy = std::make_unique<btHingeConstraint>(ra, rb, h.getAFrame(), h.getBFrame(), h.getUseReferenceFrameA());
            copy->setLimit(h.getLowerLimit(), h.getUpperLimit(), h.getLimitSoftness(), h.getLimitBiasFactor(),
                           h.getLimitRelaxationFactor());
            out = std::move(copy);
        } else if (c.getConstraintType() == CONETWIST_CONSTRAINT_TYPE) {
            const auto& t = static_cast<const btConeTwistConstraint&>(c);
            auto copy = std::make_unique<btConeTwistConstraint>(ra, rb, t.getAFrame(), t.getBFrame());
            copy->setLimit(t.getSwingSpan1(), t.getSwingSpan2(), t.getTwistSpan());
            out = std::move(copy);
        } else {
            return;
        }
        // Linked bodies that never collide carry the constraint in their lists.
        const btRigidBody& sa = c.getRigidBodyA();
        bool linked = false;
        for (int i = 0; i < sa.getNumConstraintRefs(); ++i)
            if (const_cast<btRigidBody&>(sa).getConstraintRef(i) == &c) linked = true;
        m_world.addConstraint(out.get(), linked);
        out->setEnabled(c.isEnabled());
        m_constraints.push_back(std::move(out));
    }

    // Trigger pairs touching after the step; those new since the last step are the
    // enters a program would deliver.
    void collect_touching() {
        m_now.clear();
        const int n = m_dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = m_dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (o0->hasContactResponse() && o1->hasContactResponse()) continue;
            bool touching = false;
            for (int k = 0; k < m->getNumContacts() && !touching; ++k) touching = m->getContactPoint(k).getDistance() <= 0.0f;
            if (!touching) continue;
            if (o1 < o0) std::swap(o0, o1);
            m_now.emplace_back(o0, o1);
        }
        std::sort(m_now.begin(), m_now.end());
        m_entered = 0;
        for (const auto& p : m_now)
            if (!std::binary_search(m_touching.begin(), m_touching.end(), p)) ++m_entered;
        std::swap(m_touching, m_now);
    }

    PhysicsImpl& m_engine;
    // Declared first so they are destroyed last.
    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher{&m_config};
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    // The engine's world class: Bullet's, with the one rule that a kinematic body wakes a
    // body only by touching it. The copy's sleeping bodies then stay asleep exactly when
    // the engine's do, so both sides solve the same islands.
    nf::physics_detail::RestingWorld m_world{&m_dispatcher, &m_broadphase, &m_solver, &m_config};
    RawFilter m_filter;
    std::vector<FilterInfo> m_info;
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> m_meshes;
    std::vector<std::unique_ptr<btDefaultMotionState>> m_motions;
    std::vector<std::unique_ptr<btCollisionObject>> m_objects;
    std::vector<std::unique_ptr<btTypedConstraint>> m_constraints;
    std::vector<Kinematic> m_kinematic;
    std::vector<Fixed> m_fixed;
    std::vector<Dynamic> m_dynamic;
    bool m_bodies_taken = false;
    std::vector<btTransform> m_out;
    using ObjectPair = std::pair<const btCollisionObject*, const btCollisionObject*>;
    std::vector<ObjectPair> m_touching, m_now;
    int m_entered = 0;
};

// ---- plain Detour ----

// A crowd of its own on the engine's navigation mesh, made from the engine's crowd and
// then updated by itself, its agents sent where the engine's agents are sent.
class RawCrowd {
public:
    explicit RawCrowd(nf::NavigationSystem& nav) : m_engine(records(nav)) {}
    ~RawCrowd() { clear(); }
    RawCrowd(const RawCrowd&) = delete;
    RawCrowd& operator=(const RawCrowd&) = delete;

    int agents() const { return static_cast<int>(m_agents.size()); }
    // Mean distance (m) between where the engine's agents and ours stand after the update.
    double drift() const {
        if (m_agents.empty()) return 0.0;
        double sum = 0.0;
        for (const Agent& a : m_agents)
            sum += std::sqrt(dtVdistSqr(m_engine.crowd->getAgent(a.engine)->npos,
                                        const_cast<dtCrowd*>(static_cast<const dtCrowd*>(m_crowd))->getAgent(a.raw)->npos));
        return sum / static_cast<double>(m_agents.size());
    }
    bool ready() const { return m_crowd != nullptr; }

    // False when the engine's crowd no longer matches this one (agents came, went, or
    // were moved by game code), so it has to be copied again.
    bool matches_engine() const {
        dtCrowd* src = m_engine.crowd;
        if (!src) return !m_crowd && !m_source;  // no crowd on either side
        if (src != m_source || m_engine.nav != m_nav) return false;
        int active = 0;
        for (int i = 0; i < src->getAgentCount(); ++i)
            if (src->getAgent(i)->active) ++active;
        if (active != static_cast<int>(m_agents.size())) return false;
        for (const Agent& a : m_agents) {
            const dtCrowdAgent* ag = src->getAgent(a.engine);
            if (!ag->active) return false;
            const float reach = ag->params.maxSpeed * 0.1f + 0.05f;  // more than a frame could carry it
            if (dtVdist2DSqr(ag->npos, a.engine_pos) > reach * reach) return false;
        }
        return true;
    }

    void copy() {
        clear();
        dtCrowd* src = m_engine.crowd;
        m_source = src;
        m_nav = m_engine.nav;
        if (!src || !m_nav) return;
        m_crowd = dtAllocCrowd();
        m_query = dtAllocNavMeshQuery();
        if (!m_crowd->init(src->getAgentCount(), m_engine.crowd_radius, m_nav) || dtStatusFailed(m_query->init(m_nav, 512))) {
            clear();
            return;
        }
        for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
            m_crowd->setObstacleAvoidanceParams(i, src->getObstacleAvoidanceParams(i));
        for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i) *m_crowd->getEditableFilter(i) = *src->getFilter(i);
        std::vector<int> slot(static_cast<std::size_t>(src->getAgentCount()), -1);
        for (int i = 0; i < src->getAgentCount(); ++i) {
            const dtCrowdAgent* ag = src->getAgent(i);
            if (!ag->active) continue;
            const int idx = m_crowd->addAgent(ag->npos, &ag->params);
            if (idx < 0) continue;
            dtCrowdAgent* mine = m_crowd->getEditableAgent(idx);
            dtVcopy(mine->vel, ag->vel);
            dtVcopy(mine->dvel, ag->dvel);
            dtVcopy(mine->nvel, ag->nvel);
            Agent a;
            a.engine = i;
            a.raw = idx;
            a.params = ag->params;
            dtVcopy(a.engine_pos, ag->npos);
            slot[static_cast<std::size_t>(i)] = static_cast<int>(m_agents.size());
            m_agents.push_back(a);
        }
        // Destinations as the engine's agents hold them (what game code asked for).
        for (nf::NavMeshAgent* na : m_engine.agents) {
            const int i = crowd_index(*na);
            if (i < 0 || i >= static_cast<int>(slot.size()) || slot[static_cast<std::size_t>(i)] < 0) continue;
            m_agents[static_cast<std::size_t>(slot[static_cast<std::size_t>(i)])].source = na;
        }
        for (Agent& a : m_agents) follow_target(a, true);
        m_out.assign(m_agents.size() * 6, 0.0f);
    }

    // What game code changed on the engine's agents this frame: parameters and
    // destinations (not timed).
    void take_engine_requests() {
        for (Agent& a : m_agents) {
            const dtCrowdAgent* ag = m_engine.crowd->getAgent(a.engine);
            dtVcopy(a.engine_pos, ag->npos);
            if (std::memcmp(&ag->params, &a.params, sizeof(a.params)) != 0) {
                a.params = ag->params;
                m_crowd->updateAgentParameters(a.raw, &a.params);
            }
            follow_target(a, false);
        }
    }

    // One update as a program on plain Detour would make it (timed).
    [[gnu::noinline]] void update(float dt) {
        for (const Agent& a : m_agents)
            if (a.params.maxSpeed <= 0.0f) still(*m_crowd->getEditableAgent(a.raw));
        m_crowd->update(dt, nullptr);
        float* out = m_out.data();
        for (const Agent& a : m_agents) {
            dtCrowdAgent* ag = m_crowd->getEditableAgent(a.raw);
            if (a.params.maxSpeed <= 0.0f) still(*ag);
            dtVcopy(out, ag->npos);
            dtVcopy(out + 3, ag->vel);
            out += 6;
        }
    }

private:
    struct Agent {
        int engine = -1;
        int raw = -1;
        const nf::NavMeshAgent* source = nullptr;
        dtCrowdAgentParams params{};
        float engine_pos[3] = {0, 0, 0};
        bool has_target = false;
        glm::vec3 target{0.0f};
    };

    static void still(dtCrowdAgent& ag) {
        dtVset(ag.vel, 0, 0, 0);
        dtVset(ag.dvel, 0, 0, 0);
        dtVset(ag.nvel, 0, 0, 0);
    }

    void follow_target(Agent& a, bool fresh) {
        const dtCrowdAgent* ag = m_engine.crowd->getAgent(a.engine);
        const bool wants = ag->targetState != DT_CROWDAGENT_TARGET_NONE;
        if (!wants) {
            if (a.has_target || fresh) m_crowd->resetMoveTarget(a.raw);
            a.has_target = false;
            return;
        }
        const glm::vec3 dest = a.source ? a.source->destination() : glm::vec3(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]);
        if (a.has_target && !fresh && dest == a.target) return;
        float pos[3];
        dtPolyRef ref = 0;
        const float p[3] = {dest.x, dest.y, dest.z};
        m_query->findNearestPoly(p, nf::nav_detail::placement_extents, m_crowd->getFilter(0), &ref, pos);
        if (ref) m_crowd->requestMoveTarget(a.raw, ref, pos);
        a.has_target = true;
        a.target = dest;
    }

    void clear() {
        if (m_crowd) dtFreeCrowd(m_crowd);
        if (m_query) dtFreeNavMeshQuery(m_query);
        m_crowd = nullptr;
        m_query = nullptr;
        m_agents.clear();
    }

    NavImpl& m_engine;
    const dtCrowd* m_source = nullptr;
    dtNavMesh* m_nav = nullptr;
    dtCrowd* m_crowd = nullptr;
    dtNavMeshQuery* m_query = nullptr;
    std::vector<Agent> m_agents;
    std::vector<float> m_out;
};

// ---- the lockstep ----

// What one play of a level measured.
struct Tally {
    std::vector<double> physics_engine, physics_raw, crowd_engine, crowd_raw;
    std::vector<double> crowd_engine_after, crowd_raw_after, crowd_engine_before, crowd_raw_before;
    std::vector<double> physics_engine_after, physics_raw_after, physics_engine_before, physics_raw_before;
    int bodies = 0, agents = 0;
    int physics_copies = 0, crowd_copies = 0;
    double engine_manifolds = 0.0, raw_manifolds = 0.0;
    std::vector<double> crowd_drift;
    bool measuring = false;  // the level has settled
};

// The two side-by-side pieces, driven from marker systems placed in the engine's
// system order around its navigation and physics:
//   Front (fixed: -, frame: the plain crowd's turn when it goes first; marks the start of navigation)
//   NavigationSystem
//   Middle (fixed: marks the start of physics; frame: navigation done, the plain crowd's turn)
//   PhysicsWorld
//   Back (fixed: physics done, the plain world's turn)
struct Lockstep {
    nf::Engine* engine = nullptr;
    Tally* tally = nullptr;
    std::unique_ptr<RawPhysics> physics;
    std::unique_ptr<RawCrowd> crowd;
    std::uint64_t physics_shape = 0;
    int physics_skip = skip_after_copy, crowd_skip = skip_after_copy;
    Clock::time_point nav_start, physics_start;
    int crowd_frames = 0;  // frames seen by crowd_done, for the turns at going first
    // The plain crowd's update of the last frame, put off to the start of this one.
    struct PutOff {
        bool due = false;
        float dt = 0.0f;
        double engine_us = 0.0;
        bool measured = false;
    } put_off;
    // The plain world's step of the last fixed step, put off to just before this one's.
    struct PutOffStep {
        bool due = false;
        float dt = 0.0f;
        double engine_us = 0.0;
        int engine_manifolds = 0;
        bool measured = false;
    } put_off_step;
    int physics_steps = 0;         // steps seen by physics_done, for the turns at going first
    bool physics_changed = false;  // seen before the engine's step

    void physics_before() {
        if (physics && put_off_step.due) {
            put_off_step.due = false;
            const Clock::time_point t0 = Clock::now();
            physics->step(put_off_step.dt);
            const double raw_us = us_between(t0, Clock::now());
            if (put_off_step.measured) record_physics(put_off_step.engine_us, raw_us, put_off_step.engine_manifolds, false);
        }
        if (physics) {
            physics_changed = physics->shape_of_engine() != physics_shape;
            if (!physics_changed) physics->take_engine_bodies();
        }
        physics_start = Clock::now();
    }

    void physics_done(double dt) {
        const Clock::time_point engine_end = Clock::now();
        const double engine_us = us_between(physics_start, engine_end);
        if (!physics) return;
        const std::uint64_t shape = physics->shape_of_engine();
        if (physics_changed || shape != physics_shape) {
            physics->copy();
            ++tally->physics_copies;
            physics_shape = shape;
            physics_skip = skip_after_copy;
            return;
        }
        physics->give_engine_bodies();
        physics->take_engine_poses();
        bool measured = tally->measuring;
        if (physics_skip > 0) {
            --physics_skip;
            measured = false;
        }
        if ((physics_steps++ / order_block) % 2 == 1) {
            put_off_step = {true, static_cast<float>(dt), engine_us, physics->engine_manifolds(), measured};
            return;
        }
        const Clock::time_point t0 = Clock::now();
        physics->step(static_cast<float>(dt));
        const double raw_us = us_between(t0, Clock::now());
        if (measured) record_physics(engine_us, raw_us, physics->engine_manifolds(), true);
    }

    void record_physics(double engine_us, double raw_us, int engine_manifolds, bool raw_after) {
        tally->physics_engine.push_back(engine_us);
        tally->physics_raw.push_back(raw_us);
        (raw_after ? tally->physics_engine_after : tally->physics_engine_before).push_back(engine_us);
        (raw_after ? tally->physics_raw_after : tally->physics_raw_before).push_back(raw_us);
        tally->bodies = std::max(tally->bodies, physics->objects());
        tally->engine_manifolds += engine_manifolds;
        tally->raw_manifolds += physics->manifolds();
    }

    // Before the engine's navigation: the plain crowd's put-off update, if due.
    void crowd_front() {
        if (crowd && put_off.due) {
            put_off.due = false;
            const Clock::time_point t0 = Clock::now();
            crowd->update(put_off.dt);
            const double raw_us = us_between(t0, Clock::now());
            if (put_off.measured) record_crowd(put_off.engine_us, raw_us, false);
        }
        nav_start = Clock::now();
    }

    void crowd_done(double dt) {
        const Clock::time_point engine_end = Clock::now();
        const double engine_us = us_between(nav_start, engine_end);
        if (!crowd || dt <= 0.0) return;
        const bool raw_first = (crowd_frames++ / order_block) % 2 == 1;
        if (!crowd->matches_engine()) {
            crowd->copy();
            ++tally->crowd_copies;
            crowd_skip = skip_after_copy;
            return;
        }
        if (!crowd->ready() || crowd->agents() == 0) return;
        crowd->take_engine_requests();
        bool measured = tally->measuring;
        if (crowd_skip > 0) {
            --crowd_skip;
            measured = false;
        }
        if (raw_first) {
            put_off = {true, static_cast<float>(dt), engine_us, measured};
            return;
        }
        const Clock::time_point t0 = Clock::now();
        crowd->update(static_cast<float>(dt));
        const double raw_us = us_between(t0, Clock::now());
        if (measured) record_crowd(engine_us, raw_us, true);
    }

    void record_crowd(double engine_us, double raw_us, bool raw_after) {
        tally->crowd_engine.push_back(engine_us);
        tally->crowd_raw.push_back(raw_us);
        (raw_after ? tally->crowd_engine_after : tally->crowd_engine_before).push_back(engine_us);
        (raw_after ? tally->crowd_raw_after : tally->crowd_raw_before).push_back(raw_us);
        tally->agents = std::max(tally->agents, crowd->agents());
        // Either way the engine's crowd stands where the plain one has just been moved to.
        tally->crowd_drift.push_back(crowd->drift());
    }
};

Lockstep* g_lockstep = nullptr;  // the one being played (systems are made by the engine, without arguments)

class FrontMarker final : public nf::EngineSystem {
public:
    explicit FrontMarker(nf::Engine&) {}
    void frame_update(double) override {
        if (g_lockstep) g_lockstep->crowd_front();
    }
};

class MiddleMarker final : public nf::EngineSystem {
public:
    explicit MiddleMarker(nf::Engine&) {}
    void fixed_step(double) override {
        if (g_lockstep) g_lockstep->physics_before();
    }
    void frame_update(double dt) override {
        if (g_lockstep) g_lockstep->crowd_done(dt);
    }
};

class BackMarker final : public nf::EngineSystem {
public:
    explicit BackMarker(nf::Engine&) {}
    void fixed_step(double dt) override {
        if (g_lockstep) g_lockstep->physics_done(dt);
    }
};

void set_ratio(benchmark::State& state, const std::string& name, const std::vector<double>& engine,
               const std::vector<double>& raw) {
    const double e = mean(engine), r = mean(raw);
    state.counters[name + "_engine_us"] = e;
    state.counters[name + "_raw_us"] = r;
    state.counters[name + "_x"] = r > 0.0 ? e / r : 0.0;
    const double e50 = median(engine), r50 = median(raw);
    state.counters[name + "_p50_x"] = r50 > 0.0 ? e50 / r50 : 0.0;
}

void side_by_side(benchmark::State& state, const game::StageEntry& stage) {
    const std::vector<game::LevelDefinition> levels = app::game_levels();
    const std::vector<game::NamedScene> named = app::named_scenes();
    const std::map<game::stages, game::StageBotFactory> bots = app::stage_bots();
    Tally tally;
    for (auto _ : state) {
        tally = Tally{};
        nf::Harness h;
        nf::Engine& engine = h.engine();
        // The markers' places in the system order (see Lockstep).
        engine.system<FrontMarker>();
        nf::NavigationSystem& nav = engine.system<nf::NavigationSystem>();
        engine.system<MiddleMarker>();
        nf::PhysicsWorld& physics = engine.system<nf::PhysicsWorld>();
        engine.system<BackMarker>();
        Lockstep lockstep;
        lockstep.engine = &engine;
        lockstep.tally = &tally;
        lockstep.physics = std::make_unique<RawPhysics>(physics);
        lockstep.crowd = std::make_unique<RawCrowd>(nav);
        g_lockstep = &lockstep;

        game::register_game_scenes(engine, levels, named);
        game::AutoplayDriver driver({}, bots, nullptr);
        const int index = stage.level.build_index;
        engine.scenes().load(index);
        driver.before_frame(engine);
        engine.step(h.frame_time());
        const double start = engine.time().time;
        while (engine.time().time - start < play_seconds) {
            tally.measuring = engine.time().time - start >= settle_seconds;
            driver.before_frame(engine);
            engine.step(h.frame_time());
            if (engine.scenes().active_index() != index) break;  // the result left the level
        }
        g_lockstep = nullptr;
        lockstep.physics.reset();  // before the engine they were copied from
        lockstep.crowd.reset();
    }
    set_ratio(state, "physics", tally.physics_engine, tally.physics_raw);
    set_ratio(state, "crowd", tally.crowd_engine, tally.crowd_raw);
    const auto ratio = [](const std::vector<double>& e, const std::vector<double>& r) {
        return mean(r) > 0.0 ? mean(e) / mean(r) : 0.0;
    };
    state.counters["physics_after_x"] = ratio(tally.physics_engine_after, tally.physics_raw_after);
    state.counters["physics_before_x"] = ratio(tally.physics_engine_before, tally.physics_raw_before);
    state.counters["crowd_after_x"] = ratio(tally.crowd_engine_after, tally.crowd_raw_after);
    state.counters["crowd_before_x"] = ratio(tally.crowd_engine_before, tally.crowd_raw_before);
    state.counters["bodies"] = tally.bodies;
    state.counters["agents"] = tally.agents;
    state.counters["steps"] = static_cast<double>(tally.physics_engine.size());
    state.counters["frames"] = static_cast<double>(tally.crowd_engine.size());
    state.counters["manifolds_x"] = tally.raw_manifolds > 0.0 ? tally.engine_manifolds / tally.raw_manifolds : 0.0;
    state.counters["crowd_drift_m"] = mean(tally.crowd_drift);
    state.counters["physics_copies"] = tally.physics_copies;
    state.counters["crowd_copies"] = tally.crowd_copies;
}

const bool registered = [] {
    for (const game::StageEntry& stage : app::stage_list())
        benchmark::RegisterBenchmark(("BM_SideBySide/" + stage.level.name).c_str(),
                                     [stage](benchmark::State& s) { side_by_side(s, stage); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
