#include "engine/core/random.h"

namespace nf {

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(m_engine);
}

float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    // Draw a whole number on a fine grid that includes both ends, so hi is reachable
    // (std::uniform_real_distribution is half-open).
    constexpr std::uint32_t steps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> d(0, steps);
    float t = static_cast<float>(d(m_engine)) / static_cast<float>(steps);
    return lo + (hi - lo) * t;
}

}  // namespace nf
