#pragma once
// Bit-for-bit comparison of Bullet values: the engine's own solver and pair tests must
// give the very floats plain Bullet gives, not merely close ones.

#include <cstring>

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace nf::test {

inline bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }
inline bool same_bits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(float)) == 0;
}
inline bool same_bits(const btTransform& a, const btTransform& b) {
    btTransformFloatData fa, fb;
    a.serializeFloat(fa);
    b.serializeFloat(fb);
    return std::memcmp(&fa, &fb, sizeof(fa)) == 0;
}

}  // namespace nf::test
