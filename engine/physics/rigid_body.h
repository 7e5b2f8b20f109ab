#pragma once
// A rigid body: makes its object's solid colliders move under physics (dynamic) or be
// carried by the object's transform (kinematic).
//
// Each fixed step (PhysicsWorld::fixed_step):
//   - a kinematic body takes its object's world position and rotation before the step
//     (so an animated bone carries its body, and it pushes dynamic bodies it meets);
//   - a dynamic body gets its drag, is simulated, and its pose is written back to its
//     object's world transform after the step. If game code moved the object (or its
//     parent) since, the body jumps to the new pose first, keeping its velocity.
//
// Drag, the one rule: before gravity and contacts of each fixed step of dt seconds, the
// linear velocity is multiplied by 1 / (1 + drag * dt), and the angular velocity by
// 1 / (1 + angular_drag * dt). A falling body with drag d thus tends to the speed
// g * (1 + d * dt) / d; with drag 0 it falls freely.
//
// Switching to dynamic (set_kinematic(false)) starts from the object's current pose with
// zero velocity; switching to kinematic stops the simulation of the body at once.
// Forces and impulses on a kinematic body are ignored.
//
// Calls made before the body exists in the world (its object not yet active, or the
// world not yet built it) are remembered and applied when it is built.

#include <glm/glm.hpp>

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"

namespace nf {

enum class ForceMode {
    force,            // newtons, applied over the next step (dv = F / m * dt)
    acceleration,     // m/s², applied over the next step, mass ignored
    impulse,          // newton-seconds, at once: dv = J / m
    velocity_change,  // m/s, at once: dv = J, mass ignored
};

class RigidBody final : public Component {
public:
    NF_CLONEABLE(RigidBody)
    RigidBody() = default;
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    float drag = 0.0f;           // 1/s, see the rule above
    float angular_drag = 0.05f;  // 1/s
    // A ragdoll is a chain of bodies on parent and child objects, up to the first
    // ancestor without one. With self_collision off (on either body of a pair) its bodies
    // pass through each other; they still meet the world and other ragdolls. Read when a
    // pair first comes near, so set it before the body is built.
    bool self_collision = true;

    float mass() const { return m_mass; }
    void set_mass(float kg);
    bool is_kinematic() const { return m_kinematic; }
    void set_kinematic(bool kinematic);
    bool use_gravity() const { return m_use_gravity; }
    void set_use_gravity(bool use);

    // A dynamic body falls asleep once its linear speed (m/s) and angular speed (rad/s)
    // stayed below these for two seconds; contacts, forces and wake_up wake it.
    float sleep_threshold() const { return m_sleep_linear; }
    float sleep_angular_threshold() const { return m_sleep_angular; }
    void set_sleep_threshold(float linear, float angular);

    glm::vec3 velocity() const;
    void set_velocity(const glm::vec3& v);
    glm::vec3 angular_velocity() const;  // rad/s, world axes
    void set_angular_velocity(const glm::vec3& w);
    // Through the centre of mass.
    void add_force(const glm::vec3& f, ForceMode mode = ForceMode::force);
    void add_torque(const glm::vec3& t, ForceMode mode = ForceMode::force);

    void wake_up();
    void sleep();
    bool is_sleeping() const;
    // World position of the centre of mass (the centre of the colliders).
    glm::vec3 world_center_of_mass() const;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    friend class PhysicsWorld;
    PhysicsLink m_link;
    float m_mass = 1.0f;
    bool m_kinematic = false;
    bool m_use_gravity = true;
    float m_sleep_linear = 0.8f;
    float m_sleep_angular = 1.0f;
    // Remembered until the body is built.
    glm::vec3 m_pending_velocity{0.0f};
    glm::vec3 m_pending_angular{0.0f};
    glm::vec3 m_pending_force{0.0f};
    glm::vec3 m_pending_torque{0.0f};
};

}  // namespace nf
