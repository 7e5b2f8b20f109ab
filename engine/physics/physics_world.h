#pragma once
// The physics world (Bullet), one per engine: engine.system<nf::PhysicsWorld>(). It is
// created on first use; colliders, bodies and joints register with it when they are
// enabled and leave it when they are disabled or destroyed.
//
// One fixed step (the engine's fixed-step phase, always 0.02 s):
//   1. objects whose colliders or bodies changed are (re)built;
//   2. kinematic bodies and fixed colliders take their objects' world transforms;
//      dynamic bodies get their drag (see rigid_body.h);
//   3. Bullet advances exactly one step of dt (stepSimulation(dt, 1, dt));
//   4. dynamic bodies write their poses back to their objects (parents before children);
//   5. overlapping pairs that involve a trigger are collected.
// after_fixed_step then delivers trigger enters (see below). Same inputs, same results.
//
// Trigger enter: when a trigger collider and another collider begin to overlap, every
// active, enabled component on both objects gets on_trigger_enter(other collider) once,
// after the step: first those of the pair's first collider (lower registration order),
// then those of the second. A pair counts only when at least one side is physical: its
// object, an ancestor or a descendant carries a RigidBody (a figure whose bones carry
// bodies counts at its root too). Colliders on one object, or on objects where one is an
// ancestor of the other (a figure and its own bones or weapon), never pair. No event for
// a continuing overlap; a pair that separates and overlaps again fires again, and so
// does one whose collider was disabled and enabled again. Delivery skips a receiver that
// is no longer active and enabled, and the whole pair once either collider was disabled
// or destroyed (a handler may do that to the other side).
//
// The solver runs 20 iterations a step (set_solver_iterations), twice Bullet's default,
// so jointed ragdolls come to rest.
//
// Ray casts see the world as of the last step, with fixed colliders and kinematic
// bodies moved to their current transforms first.
//
// Parked ragdolls: while every body hanging from one owner (the first ancestor without
// a body: a figure's root) is kinematic and no dynamic body and no trigger they would
// pair with is within about a metre of their reach, they are left out of the
// simulation: nothing syncs them or refreshes their boxes. They come back at their
// objects' current poses the step something comes near (still first, then moving, as
// after standing still), for every ray cast, and when one of them is made dynamic. What
// they touch, push and trigger is the same as if they had stayed.

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/physics/rigid_body.h"
#include "engine/render/render.h"
#include "engine/scene/system.h"

namespace nf {

class Engine;
class Collider;
class RigidBody;
class Joint;

struct RaycastHit {
    Collider* collider = nullptr;    // valid until the end of the frame
    GameObject* object = nullptr;    // the collider's object
    RigidBody* rigid_body = nullptr; // the collider's attached body, if any
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

struct PhysicsStats {
    int objects = 0;          // game objects with physics
    int dynamic_bodies = 0;
    int kinematic_bodies = 0;
    int parked_bodies = 0;    // kinematic bodies out of the simulation for now (see above)
    int awake_bodies = 0;     // dynamic and not asleep
    int fixed_colliders = 0;  // colliders that are not part of a body
    int joints = 0;           // built joints
    // Contact manifolds after the last step that hold contact points (the solver's work
    // besides the joints), and of those the ones between dynamic bodies of two different
    // ragdolls (corpse on corpse).
    int touching_pairs = 0;
    int ragdoll_pairs = 0;
    int near_pairs = 0;  // every contact manifold: the pairs the broadphase keeps and tests
    std::uint64_t steps = 0;
};

class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity() const;
    void set_gravity(const glm::vec3& g);
    int solver_iterations() const;
    void set_solver_iterations(int n);

    // Nearest collider along the ray within max_distance; triggers are hit unless told not.
    std::optional<RaycastHit> raycast(const Ray& ray, float max_distance = 1000.0f, bool hit_triggers = true);
    // Through a screen point (pixels, origin top-left) of the given camera, for the
    // engine's current screen size.
    std::optional<RaycastHit> raycast_from_screen(const Camera& camera, glm::vec2 screen_px,
                                                  float max_distance = 1000.0f, bool hit_triggers = true);
    // The same from the main camera (Camera::main); nullopt without one.
    std::optional<RaycastHit> raycast_from_main_camera(glm::vec2 screen_px, float max_distance = 1000.0f,
                                                       bool hit_triggers = true);

    PhysicsStats stats() const;

    void fixed_step(double dt) override;
    void after_fixed_step() override;
    void on_object_destroyed(GameObject& object) override;

private:
    friend class Collider;
    friend class RigidBody;
    friend class Joint;
    friend struct PhysicsWorldInternals;  // benchmarks that mirror the Bullet world
    struct Impl;

    void add(Collider& c);
    void remove(Collider& c);
    void changed(Collider& c);
    void add(RigidBody& b);
    void remove(RigidBody& b);
    void add(Joint& j);
    void remove(Joint& j);
    void rebuild_joint(Joint& j);
    // Body operations from RigidBody; each builds the body first if it is due.
    void body_settings_changed(RigidBody& b);
    void body_kinematic_changed(RigidBody& b);
    glm::vec3 body_velocity(const RigidBody& b, bool angular) const;
    void body_set_velocity(RigidBody& b, const glm::vec3& v, bool angular);
    void body_add(RigidBody& b, const glm::vec3& v, ForceMode mode, bool torque);
    void body_wake(RigidBody& b, bool awake);
    bool body_sleeping(const RigidBody& b) const;
    glm::vec3 body_center(const RigidBody& b) const;

    Engine& m_engine;
    std::unique_ptr<Impl> m;
};

}  // namespace nf
