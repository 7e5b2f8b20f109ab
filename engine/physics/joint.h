#pragma once
// A joint between this object's RigidBody and a connected (parent) RigidBody, so a
// released figure falls as a ragdoll.
//
// The joint's rest pose is the placement of this object relative to the connected
// body's object when the joint wakes (for a figure: the pose it was built in), not the
// pose it happens to have when the bodies are created; so a figure released mid-stride
// keeps limits centred on its standing pose.
//
// Kinds:
//   cone_twist: the bodies may swing within a cone around `axis` (two half-angles) and
//               twist about it (half-angle); a shoulder, a hip, the neck.
//   hinge:      rotation about `axis` only, from hinge_min to hinge_max degrees, measured
//               as this object's turn relative to its rest pose about `axis` (right-hand
//               rule in the object's axes); an elbow, a knee.
// While both bodies are kinematic the joint does nothing (and costs nothing). The two
// bodies never collide with each other unless `enable_collision` is set.

#include <glm/glm.hpp>

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"

namespace nf {

class RigidBody;

enum class JointKind { cone_twist, hinge };

class Joint final : public Component {
public:
    NF_CLONEABLE(Joint)
    Joint() = default;
    Joint(const Joint& other);
    ~Joint() override;

    Handle<RigidBody> connected_body;  // the parent body; the joint waits until it exists
    JointKind kind = JointKind::cone_twist;
    glm::vec3 anchor{0.0f};            // pivot, in this object's local units
    glm::vec3 axis{0.0f, 1.0f, 0.0f};  // twist or hinge axis, in this object's local axes
    float swing_limit_1 = 30.0f;       // degrees, cone half-angles
    float swing_limit_2 = 30.0f;
    float twist_limit = 20.0f;         // degrees, half-angle
    float hinge_min = -45.0f;          // degrees
    float hinge_max = 45.0f;
    bool enable_collision = false;

    // Takes the current placement relative to the connected body as the rest pose, and
    // rebuilds the joint (normally done once, when the joint wakes).
    void capture_rest_pose();

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void on_cloned(const CloneMap& map) override;

private:
    friend class PhysicsWorld;
    PhysicsLink m_link;
    bool m_has_rest = false;
    glm::vec3 m_rest_position{0.0f};  // this object's origin in the connected object's frame (world units)
    glm::quat m_rest_rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace nf
