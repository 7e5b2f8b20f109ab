#pragma once
// The physics world's private records, shared by the physics_world*.cpp files and by
// nothing else: Bullet stays out of every public header. Its parts have a file each:
// the Bullet world it steps (resting_world.h), its solver (row_solver.h), its box pairs
// (box_pairs.h), the pose cache of its syncs (pose_cache.h), its collision groups
// (collision_groups.h) and the glm/Bullet conversions (bullet_glm.h).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtx/quaternion.hpp>

#include "engine/engine.h"
#include "engine/physics/box_pairs.h"
#include "engine/physics/bullet_glm.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_groups.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/pose_cache.h"
#include "engine/physics/resting_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/row_solver.h"
#include "engine/render/mesh.h"
#include "engine/render/render.h"

namespace nf {

namespace physics_detail {

inline bool related(const GameObject& a, const GameObject& b) {
    return &a == &b || a.is_descendant_of(b) || b.is_descendant_of(a);
}

inline bool physical(const GameObject& g) {
    return g.get_component_in_parent<RigidBody>() != nullptr || g.get_component_in_children<RigidBody>(true) != nullptr;
}

// The object a ragdoll hangs from: the first ancestor without a rigid body.
inline const GameObject* ragdoll_owner(const GameObject& g) {
    const GameObject* o = &g;
    while (o->parent() && o->get_component<RigidBody>()) o = o->parent();
    return o;
}

inline int depth_of(const GameObject& g) {
    int d = 0;
    for (const GameObject* p = g.parent(); p; p = p->parent()) ++d;
    return d;
}

// Bullet's pools start at 4096 contact manifolds and as many collision algorithms,
// megabytes that a level never fills; past a pool's end Bullet takes from the heap, so
// a smaller pool only costs the rare busy scene a few allocations.
inline btDefaultCollisionConstructionInfo small_pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

inline bool same_scale(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    return d.x <= 1e-5f * std::max(1.0f, a.x) && d.y <= 1e-5f * std::max(1.0f, a.y) &&
           d.z <= 1e-5f * std::max(1.0f, a.z);
}

// No transform of the object or its ancestors changed after `version`.
inline bool unchanged_since(const GameObject& g, std::uint64_t version) {
    for (const GameObject* p = &g; p; p = p->parent())
        if (p->transform().version() > version) return false;
    return true;
}

}  // namespace physics_detail

// ---- the world's own records ----

struct PhysicsWorld::Impl {
    struct Entry;

    // What a Bullet object stands for (its user pointer).
    struct BtUser {
        Entry* entry = nullptr;
        Collider* collider = nullptr;  // nullptr: the entry's body (a part index picks the collider)
    };

    // A collider that is not part of a body: a fixed collision object that follows its
    // object's transform.
    struct Solo {
        Collider* collider = nullptr;
        btCollisionShape* shape = nullptr;
        std::unique_ptr<btCollisionObject> object;
        BtUser user;
        glm::vec3 offset{0.0f};  // the scaled centre
        int group = physics_detail::g_static;
        bool only_triggers = false;  // the collider's meets_only_triggers when built
        int mask() const { return physics_detail::mask_of(group, only_triggers); }
        // The rotation of the object's world transform as getRotation() gives it, while
        // `rotation_known`: a collider turning in place compares one rotation per step.
        btQuaternion rotation_seen{0, 0, 0, 1};
        bool rotation_known = false;
    };

    // Everything physical on one game object.
    struct Entry {
        GameObject* object = nullptr;
        RigidBody* body = nullptr;         // registered body, if any
        std::vector<Collider*> colliders;  // registered colliders, in registration order
        bool dirty = true;
        bool built = false;
        int depth = 0;
        // Read by every step's sync first, so kept near the top.
        // A kinematic body of a parked ragdoll (see Ragdoll): built, but out of Bullet's
        // world, so no step syncs it, refreshes its box or derives its velocity.
        bool parked = false;
        // Transform::latest_version() when a sync last left this entry with nothing more
        // to do for its pose (0: not since it was built, switched or unparked). While no
        // transform up its chain changed since, the next sync would do nothing either.
        std::uint64_t settled = 0;
        // The parent's signed pose as worked out when Transform::latest_version() was
        // `parent_seen` (0: not yet): while nothing up the parent's chain changed since
        // (a piece under a still frame, a figure's hips under a figure standing in
        // place), the object's pose is its own transform on top of it.
        const GameObject* parent_object = nullptr;
        std::uint64_t parent_seen = 0;
        physics_detail::Pose parent_pose{};
        // Steps the sync reads the pose the plain way before looking at the kept one
        // again: a bone under a moving bone would find it out of date every step.
        int parent_wait = 0;
        // The ragdoll this body belongs to (ragdoll_owner), kept from the build and
        // refreshed whenever a body comes or goes, so the broadphase filter compares two
        // pointers instead of walking components for every new pair.
        const GameObject* owner = nullptr;
        // Built state.
        glm::vec3 scale{1.0f};
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        std::vector<std::unique_ptr<btTriangleMesh>> meshes;
        std::unique_ptr<btDefaultMotionState> motion;
        std::unique_ptr<btRigidBody> rb;
        BtUser body_user;
        std::vector<Collider*> body_parts;  // compound child index -> collider
        glm::vec3 com{0.0f};                // body frame origin in the object's frame (world units)
        glm::vec3 inertia_hint{0.0f};
        int body_group = 0;
        // The object's pose as the world last left it (built, or written back): a
        // different pose before a step means game code moved the object.
        glm::vec3 known_position{0.0f};
        glm::quat known_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        std::vector<std::unique_ptr<Solo>> solos;
        // How far the body's shape reaches from its object's origin (world units).
        float reach = 0.0f;
    };

    // The kinematic bodies hanging from one owner (ragdoll_owner). While every one of
    // them is kinematic and nothing they could touch (a dynamic body, a trigger they
    // would pair with) is within their reach, they are parked: taken out of
    // Bullet's world, and put back at their objects' current poses the step something
    // comes near, before any ray cast, and before one of them is released.
    struct Ragdoll {
        const GameObject* owner = nullptr;
        std::vector<Entry*> bodies;
        bool parkable = false;  // all kinematic, no working joint to a body elsewhere
        bool parked = false;
        // Measured from the first body (a figure's hips: the middle of it, unlike the
        // owner at its feet): the farthest reach of a body seen while in the world.
        float radius = 0.0f;
        int wait = 0;           // steps before an unparked ragdoll that had company looks again
        // The first body's position, worked out when Transform::latest_version() was
        // `center_seen` (0: not yet): a figure standing still keeps it.
        glm::vec3 center{0.0f};
        std::uint64_t center_seen = 0;
    };

    struct JointEntry {
        Joint* joint = nullptr;
        std::unique_ptr<btTypedConstraint> constraint;
        Entry* a = nullptr;  // the connected (parent) body
        Entry* b = nullptr;  // the joint's own body
        bool parked = false; // out of Bullet's world with a parked body it holds (it was off)
    };

    struct Pair {
        std::uint64_t a_id, b_id;
        Collider* a;
        Collider* b;
        bool operator<(const Pair& o) const { return a_id != o.a_id ? a_id < o.a_id : b_id < o.b_id; }
        bool operator==(const Pair& o) const { return a_id == o.a_id && b_id == o.b_id; }
    };

    // The broadphase asks this before it keeps a pair.
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    explicit Impl(Engine& e);
    ~Impl();

    Engine& engine;
    // Declared first so they are destroyed last.
    btDefaultCollisionConfiguration config{physics_detail::small_pools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    physics_detail::RowSolver solver;
    physics_detail::RestingWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;

    std::vector<std::unique_ptr<Entry>> entries;  // creation order
    std::unordered_map<const GameObject*, Entry*> index;
    std::vector<std::unique_ptr<JointEntry>> joints;
    std::uint64_t next_collider_id = 1;
    bool relations_dirty = false;  // a body came or went: re-check which colliders are physical
    std::vector<std::pair<std::uint64_t, std::uint64_t>> overlapping;  // after the last step, sorted
    std::vector<std::pair<Handle<Collider>, Handle<Collider>>> pending;  // new pairs to deliver
    std::uint64_t steps = 0;
    physics_detail::PoseCache poses;  // world poses within one sync_transforms
    // write_back's lists, kept between steps so a step allocates nothing for them.
    struct ParentMemo {
        const GameObject* parent;
        std::uint64_t version;  // Transform::latest_version() when the frame was worked out
        Transform::ParentFrame frame;
        bool used;  // by the last write_back (the others are dropped after it)
    };
    std::vector<Entry*> moving_bodies;
    std::vector<Entry*> moving_by_depth;  // moving_bodies in write-back order
    std::vector<ParentMemo> parent_frames;
    // The entries with a dynamic body, in creation order: the step's drag and write-back
    // look at these instead of every entry. Made again after a body is built, torn down
    // or switched, or an entry goes.
    std::vector<Entry*> dynamic_bodies;
    bool dynamic_dirty = true;
    const std::vector<Entry*>& dynamic_entries();
    // The entries sync_transforms looks at, in creation order: built, and not a parked
    // body with nothing else on its object (in a crowd most bones are parked, and
    // stepping over them cost a look at every one of them every step). Made again after
    // an entry comes, goes, is built or torn down, or a body parks or comes back.
    std::vector<Entry*> sync_list;
    bool sync_dirty = true;
    const std::vector<Entry*>& sync_entries();
    // Some entry may be due a build: sync_builds looks through the entries only then.
    bool builds_due = true;
    // Some joint may have no constraint yet (new, dropped, or its bodies not there):
    // sync_builds looks through the joints only then.
    bool joints_due = false;
    // collect_overlaps's lists, kept between steps.
    std::vector<Pair> touching_now;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> overlapping_next;
    std::vector<Ragdoll> ragdolls;
    bool ragdolls_dirty = true;  // a body was built, torn down, switched or jointed
    // Fixed colliders in Bullet's world as triggers that bodies can meet. With none, and
    // no dynamic body, nothing is there for a parked ragdoll to meet.
    int trigger_solos = 0;

    // Records: physics_world.cpp.
    Entry& entry_for(GameObject& g);
    Entry* find(const GameObject& g) const;
    void teardown(Entry& e, bool keep_motion = true);
    void erase_if_empty(Entry& e);
    void forget_pairs(const Collider& c);
    Collider* collider_of(const btCollisionObject* o, int part) const;

    // Shapes: physics_world_shapes.cpp.
    std::shared_ptr<const Mesh> mesh_of(const Entry& e, const ShapeDesc& d) const;
    btCollisionShape* make_shape(Entry& e, const Collider& c, bool convex_only, float& volume);

    // Building and keeping built objects in place: physics_world_build.cpp.
    void build(Entry& e);
    void build_body(Entry& e, const std::vector<Collider*>& solid, const physics_detail::Pose& p);
    void build_solo(Entry& e, Collider& c, const physics_detail::Pose& p, bool phys);
    void apply_mode(Entry& e, bool in_world);
    void sync_builds();
    static bool moved(const Entry& e, const physics_detail::Pose& p);
    // The entry's object's pose through `poses`, from its parent's pose kept from an
    // earlier step where nothing up the parent's chain changed since; `parent_latest` is
    // the latest Transform::version() up that chain, `now` Transform::latest_version().
    physics_detail::Pose pose_from_parent(Entry& e, std::uint64_t parent_latest, std::uint64_t now);
    // The latest Transform::version() of the object and its ancestors.
    static std::uint64_t chain_latest(const GameObject& g);
    void sync_transforms(bool for_query);
    void sync_one(Entry& e);
    // Puts a fixed collider at `tf` and refreshes its box, unless it stands there already
    // (the same origin, and the same rotation as getRotation() reads it).
    void place_solo(Solo& s, const btTransform& tf);
    btRigidBody* ensure(const RigidBody& b);

    // Parking still ragdolls: physics_world_park.cpp.
    void regroup_ragdolls();
    void update_parking();
    void park(Ragdoll& r);
    void unpark(Ragdoll& r);
    void unpark_all();
    void unpark_entry(Entry& e);
    // Puts the body at the pose, standing still (its next step derives velocity from here).
    static void place_still(Entry& e, const physics_detail::Pose& p);
    bool anything_near(const Ragdoll& r, const glm::vec3& center, float half) const;

    // Joints: physics_world_joints.cpp.
    void drop_constraint(JointEntry& j);
    void build_joint(JointEntry& j);
    void update_joint_enables();

    // The step: physics_world_step.cpp.
    void pre_step(float dt);
    void write_back();
    void collect_overlaps();
    void deliver(const Handle<Collider>& a, const Handle<Collider>& b);
};

// The world's Bullet records, for benchmarks that copy them into a plain Bullet world.
struct PhysicsWorldInternals {
    static PhysicsWorld::Impl& of(PhysicsWorld& w) { return *w.m; }
};

}  // namespace nf
