#pragma once
// Colliders: the shapes the physics world sees. A collider belongs to its game object;
// its tag and name are the object's.
//
// Which Bullet object a collider becomes (the physics world decides, see physics_world.h):
//   - a solid collider on an object that carries a RigidBody is part of that body's shape
//     (several solid colliders on one object make one compound body);
//   - every other collider (a trigger, or a collider on an object without a RigidBody) is
//     a fixed collision object that follows its object's world transform before each
//     step. A child of a moving body therefore moves with it but never pushes anything.
//
// Sizes are in the object's local units and multiply by its lossy (world) scale when the
// shape is built; a change of scale rebuilds the shape before the next step.
//
// Register/unregister: a collider takes part while it is enabled and its object is
// active (on_enable / on_disable). Changing a setting at run time takes effect before the
// next physics step or query.

#include <memory>

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace nf {

struct Mesh;
class PhysicsWorld;
class RigidBody;

enum class Axis { x, y, z };

// What a collider describes, in object-local units (before scale).
struct ShapeDesc {
    enum class Kind { box, sphere, capsule, mesh };
    Kind kind = Kind::box;
    glm::vec3 size{1.0f};  // box: full edge lengths
    float radius = 0.5f;   // sphere, capsule
    float height = 2.0f;   // capsule: tip to tip, caps included
    Axis axis = Axis::y;   // capsule
    std::shared_ptr<const Mesh> mesh;  // mesh
    bool convex = false;               // mesh: convex hull instead of triangles
};

// Link from a component to the world it is registered with. Copying a component (object
// cloning) never copies the registration.
struct PhysicsLink {
    PhysicsWorld* world = nullptr;
    PhysicsLink() = default;
    PhysicsLink(const PhysicsLink&) {}
    PhysicsLink& operator=(const PhysicsLink&) { return *this; }
};

class Collider : public Component {
public:
    ~Collider() override;

    bool is_trigger() const { return m_trigger; }
    void set_trigger(bool trigger);
    // A trigger that notices other triggers only (a figure's hit zone that only weapons,
    // themselves triggers, can enter): it never pairs with a body or a solid, so a crowd's
    // hit zones cost nothing against the bones around them, and a still figure's bones
    // may leave the simulation beside one (see parked ragdolls in physics_world.h).
    // No effect on a solid collider.
    bool meets_only_triggers() const { return m_only_triggers; }
    void set_meets_only_triggers(bool only);
    // Offset of the shape from the object's origin, in local units.
    const glm::vec3& center() const { return m_center; }
    void set_center(const glm::vec3& center);
    // Surface response, combined with the other side's by multiplication (Bullet's rule).
    float friction() const { return m_friction; }
    void set_friction(float friction);
    float bounciness() const { return m_bounciness; }
    void set_bounciness(float bounciness);

    const std::string& tag() const { return game_object().tag(); }
    // The body this collider moves with: the nearest RigidBody on its object or an
    // ancestor, or nullptr for a collider that stays where its transform puts it.
    RigidBody* attached_rigid_body() const;

    virtual ShapeDesc shape_desc() const = 0;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

protected:
    Collider() = default;
    Collider(const Collider&) = default;
    // Settings changed: the world rebuilds this collider before the next step.
    void changed();

private:
    friend class PhysicsWorld;
    PhysicsLink m_link;
    std::uint64_t m_id = 0;  // registration order, for deterministic event order
    bool m_trigger = false;
    bool m_only_triggers = false;
    glm::vec3 m_center{0.0f};
    float m_friction = 0.6f;
    float m_bounciness = 0.0f;
};

class BoxCollider final : public Collider {
public:
    NF_CLONEABLE(BoxCollider)
    BoxCollider() = default;
    explicit BoxCollider(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f)) : m_size(size) {
        set_center(center);
    }
    const glm::vec3& size() const { return m_size; }
    void set_size(const glm::vec3& size) { m_size = size; changed(); }
    ShapeDesc shape_desc() const override;

private:
    glm::vec3 m_size{1.0f};
};

class SphereCollider final : public Collider {
public:
    NF_CLONEABLE(SphereCollider)
    SphereCollider() = default;
    explicit SphereCollider(float radius, const glm::vec3& center = glm::vec3(0.0f)) : m_radius(radius) {
        set_center(center);
    }
    float radius() const { return m_radius; }
    void set_radius(float radius) { m_radius = radius; changed(); }
    ShapeDesc shape_desc() const override;

private:
    float m_radius = 0.5f;
};

// Height is tip to tip (caps included), along `axis`; a height below twice the radius
// gives a sphere.
class CapsuleCollider final : public Collider {
public:
    NF_CLONEABLE(CapsuleCollider)
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, const glm::vec3& center = glm::vec3(0.0f), Axis axis = Axis::y)
        : m_radius(radius), m_height(height), m_axis(axis) {
        set_center(center);
    }
    float radius() const { return m_radius; }
    float height() const { return m_height; }
    Axis axis() const { return m_axis; }
    void set_radius(float radius) { m_radius = radius; changed(); }
    void set_height(float height) { m_height = height; changed(); }
    void set_axis(Axis axis) { m_axis = axis; changed(); }
    ShapeDesc shape_desc() const override;

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    Axis m_axis = Axis::y;
};

// A triangle mesh (roads, shell pieces). Without a mesh of its own it uses the mesh of
// the MeshRenderer on the same object. On an object with a RigidBody the convex hull of
// the vertices is used (a body needs a convex shape); elsewhere the triangles, unless
// `convex` is asked for.
class MeshCollider final : public Collider {
public:
    NF_CLONEABLE(MeshCollider)
    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<const Mesh> mesh, bool convex = false)
        : m_mesh(std::move(mesh)), m_convex(convex) {}
    const std::shared_ptr<const Mesh>& mesh() const { return m_mesh; }
    void set_mesh(std::shared_ptr<const Mesh> mesh) { m_mesh = std::move(mesh); changed(); }
    bool convex() const { return m_convex; }
    void set_convex(bool convex) { m_convex = convex; changed(); }
    ShapeDesc shape_desc() const override;

private:
    std::shared_ptr<const Mesh> m_mesh;
    bool m_convex = false;
};

}  // namespace nf
