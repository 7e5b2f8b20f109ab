#pragma once
// Placement of a game object. The world is left-handed, as on the engines this game's
// content was laid out for: +X right, +Y up, +Z forward. Euler angles are degrees, applied
// Z first, then X, then Y (q = qY * qX * qZ).

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace nf {

class GameObject;

glm::quat quat_from_euler(const glm::vec3& degrees);
// Euler angles in [0, 360) for a rotation, in the order above.
glm::vec3 euler_from_quat(const glm::quat& q);

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& game_object() const { return *m_owner; }

    const glm::vec3& local_position() const { return m_local_position; }
    const glm::quat& local_rotation() const { return m_local_rotation; }
    const glm::vec3& local_scale() const { return m_local_scale; }
    glm::vec3 local_euler_angles() const { return euler_from_quat(m_local_rotation); }
    void set_local_position(const glm::vec3& p) {
        m_local_position = p;
        changed();
    }
    void set_local_rotation(const glm::quat& q) {
        m_local_rotation = glm::normalize(q);
        changed();
    }
    void set_local_scale(const glm::vec3& s) {
        m_local_scale = s;
        changed();
    }
    void set_local_euler_angles(const glm::vec3& degrees) {
        m_local_rotation = quat_from_euler(degrees);
        changed();
    }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 euler_angles() const { return euler_from_quat(rotation()); }
    glm::vec3 lossy_scale() const;
    void set_position(const glm::vec3& world);
    void set_rotation(const glm::quat& world);
    void set_euler_angles(const glm::vec3& degrees) { set_rotation(quat_from_euler(degrees)); }
    // What set_position / set_rotation work out from the parent, for a writer that places
    // several children of one parent in turn (the physics step writing a ragdoll back);
    // the results are the same as theirs.
    struct ParentFrame {
        glm::quat inverse_rotation;
        glm::mat4 world_to_local;
    };
    static ParentFrame frame_of(const Transform& parent);
    void set_position(const glm::vec3& world, const ParentFrame& parent);
    void set_rotation(const glm::quat& world, const ParentFrame& parent);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 local_matrix() const;
    glm::mat4 local_to_world() const;
    glm::mat4 world_to_local() const { return glm::inverse(local_to_world()); }
    glm::vec3 transform_point(const glm::vec3& local) const { return glm::vec3(local_to_world() * glm::vec4(local, 1)); }
    glm::vec3 inverse_transform_point(const glm::vec3& world) const { return glm::vec3(world_to_local() * glm::vec4(world, 1)); }
    glm::vec3 transform_direction(const glm::vec3& local) const { return rotation() * local; }

    // Turns forward (+Z) towards the point, keeping world up as close to `up` as possible.
    void look_at(const glm::vec3& world_point, const glm::vec3& up = {0, 1, 0});
    void translate(const glm::vec3& world_delta) { set_position(position() + world_delta); }
    void rotate(const glm::vec3& local_degrees) {
        m_local_rotation = glm::normalize(m_local_rotation * quat_from_euler(local_degrees));
        changed();
    }

    // Hierarchy, through the owning game objects.
    Transform* parent() const;
    std::size_t child_count() const;
    Transform* child(std::size_t index) const;
    // keep_world: the object stays where it is in the world; otherwise its local
    // coordinates are kept and it moves with its new parent. nullptr = scene root.
    void set_parent(Transform* parent, bool keep_world = true);

    // When this transform last changed (its local values, or its parent): a number from
    // one counter shared by all transforms, so a reader that noted the counter can tell
    // whether an object or any of its ancestors moved since, by walking up and comparing.
    std::uint64_t version() const { return m_version; }
    static std::uint64_t latest_version() { return s_changes; }
    // Called when the owner's parent changes without a local value changing.
    void changed() { m_version = ++s_changes; }

private:
    inline static std::uint64_t s_changes = 0;
    GameObject* m_owner;
    glm::vec3 m_local_position{0.0f};
    glm::quat m_local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_local_scale{1.0f};
    std::uint64_t m_version = ++s_changes;
};

}  // namespace nf
