#include "engine/core/random.h"

#include <algorithm>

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
    const std::uint32_t k = d(m_engine);
    // lo + (hi - lo) * 1 need not round to hi, and rounding may step past either end:
    // the ends are returned exactly and every other draw is kept inside them.
    if (k == 0) return lo;
    if (k == steps) return hi;
    const double t = static_cast<double>(k) / static_cast<double>(steps);
    const double v = static_cast<double>(lo) + (static_cast<double>(hi) - static_cast<double>(lo)) * t;
    return std::clamp(static_cast<float>(v), lo, hi);
}

}  // namespace nf
