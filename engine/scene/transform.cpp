/*
 * Places objects by storing only local position, rotation and scale, and works out world values on
 * demand by walking the owner's parent chain, so nothing is cached and a parent's move shows in
 * its children at once. World setters go the other way, taking the value back into the parent's
 * space before storing it. Each setter here that stores a value ends in changed(), which readers
 * of version() depend on.
 */
#include "engine/scene/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/scene/game_object.h"

namespace nf {

glm::quat quat_from_euler(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Since asin yields x within ±90 degrees, the angles may differ from those a rotation was built
// from while describing the same turn: (100, 0, 0) comes back as (80, 180, 180).
glm::vec3 euler_from_quat(const glm::quat& qin) {
    // Inverse of q = qY * qX * qZ: R = Ry Rx Rz, so R[2][1] (row 2? column-major: m[col][row]).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qin));
    // Row-major element r_ij = m[j][i].
    const float r12 = m[2][1];  // -sin(x)
    float x, y, z;
    const float sx = -r12;
    // Past roughly 89.7 degrees of pitch cos(x) is nearly zero, and both atan2 calls below would
    // work on rounding noise.
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);   // r02, r22
        z = std::atan2(m[0][1], m[1][1]);   // r10, r11
    } else {
        // Gimbal lock: fold z into y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // Only y - z (pitch up) or y + z (pitch down) can be recovered here: (90, 50, 20) reads
        // back as (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);  // -r20, r00
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        deg[i] = std::fmod(deg[i], 360.0f);
        if (deg[i] < 0) deg[i] += 360.0f;
        // Rounding noise such as -0.0001 has just become 359.9999; snapping it gives 0.
        if (deg[i] >= 359.9995f) deg[i] = 0.0f;
    }
    return deg;
}

glm::mat4 Transform::local_matrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), m_local_position);
    m *= glm::mat4_cast(m_local_rotation);
    return glm::scale(m, m_local_scale);
}

glm::mat4 Transform::local_to_world() const {
    glm::mat4 m = local_matrix();
    // Each ancestor multiplies from the left, nearest first, so the root's matrix is applied last.
    for (const GameObject* p = m_owner->parent(); p; p = p->parent()) m = p->transform().local_matrix() * m;
    return m;
}

glm::vec3 Transform::position() const {
    if (!m_owner->parent()) return m_local_position;
    return glm::vec3(m_owner->parent()->transform().local_to_world() * glm::vec4(m_local_position, 1.0f));
}

glm::quat Transform::rotation() const {
    glm::quat q = m_local_rotation;
    for (const GameObject* p = m_owner->parent(); p; p = p->parent()) q = p->transform().m_local_rotation * q;
    return q;
}

glm::vec3 Transform::lossy_scale() const {
    glm::vec3 s = m_local_scale;
    for (const GameObject* p = m_owner->parent(); p; p = p->parent()) s *= p->transform().m_local_scale;
    return s;
}

void Transform::set_position(const glm::vec3& world) {
    if (!m_owner->parent()) {
        m_local_position = world;
        changed();
        return;
    }
    m_local_position = glm::vec3(m_owner->parent()->transform().world_to_local() * glm::vec4(world, 1.0f));
    changed();
}

void Transform::set_rotation(const glm::quat& world) {
    if (!m_owner->parent()) {
        m_local_rotation = glm::normalize(world);
        changed();
        return;
    }
    // world = parent * local, hence the inverse on the left.
    m_local_rotation = glm::normalize(glm::inverse(m_owner->parent()->transform().rotation()) * world);
    changed();
}

// A snapshot: take it again once the parent or any of its ancestors changes.
Transform::ParentFrame Transform::frame_of(const Transform& parent) {
    return {glm::inverse(parent.rotation()), parent.world_to_local()};
}

void Transform::set_position(const glm::vec3& world, const ParentFrame& parent) {
    m_local_position = glm::vec3(parent.world_to_local * glm::vec4(world, 1.0f));
    changed();
}

void Transform::set_rotation(const glm::quat& world, const ParentFrame& parent) {
    m_local_rotation = glm::normalize(parent.inverse_rotation * world);
    changed();
}

void Transform::look_at(const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 f = target - position();
    if (glm::dot(f, f) < 1e-12f) return;
    f = glm::normalize(f);
    glm::vec3 u = up;
    // With up almost parallel to forward the cross product below would vanish, so another axis
    // stands in. The caller's up must not be zero, as it is normalized here.
    if (std::abs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    // Left-handed: right = up × forward.
    glm::vec3 r = glm::normalize(glm::cross(u, f));
    glm::vec3 uu = glm::cross(f, r);
    // The columns are where +X, +Y and +Z end up, so +Z lands on f.
    glm::mat3 m(r, uu, f);
    set_rotation(glm::quat_cast(m));
}

Transform* Transform::parent() const { return m_owner->parent() ? &m_owner->parent()->transform() : nullptr; }
std::size_t Transform::child_count() const { return m_owner->child_count(); }
Transform* Transform::child(std::size_t i) const {
    GameObject* c = m_owner->child(i);
    return c ? &c->transform() : nullptr;
}
void Transform::set_parent(Transform* p, bool keep_world) {
    m_owner->set_parent(p ? &p->game_object() : nullptr, keep_world);
}

}  // namespace nf
