#pragma once
// Vectors, rotations and transforms between glm (the engine's) and Bullet's types, for
// the physics world's sources only: Bullet stays out of every public header.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace nf::physics_detail {

inline btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat to_glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform make_tf(const glm::vec3& p, const glm::quat& q) { return btTransform(bt(q), bt(p)); }

}  // namespace nf::physics_detail
