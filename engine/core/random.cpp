#include "engine/core/random.h"

#include <algorithm>

namespace nf {

namespace {

__extension__ using Wide = unsigned __int128;  // both compilers have it, the standard not

}  // namespace

// A whole number in [0, n), n > 0: Lemire's multiply-and-reject on the 64-bit draws. Our
// own rather than std::uniform_int_distribution, whose mapping each standard library
// chooses (the browser's differs from the window's): this is the one libstdc++ uses for
// a 64-bit generator, so a seed plays out the same everywhere, and as it always has.
std::uint64_t Random::below(std::uint64_t n) {
    Wide product = static_cast<Wide>(m_engine()) * n;
    auto low = static_cast<std::uint64_t>(product);
    if (low < n) {
        const std::uint64_t threshold = (0 - n) % n;
        while (low < threshold) {
            product = static_cast<Wide>(m_engine()) * n;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - static_cast<std::int64_t>(lo));
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(below(span)));
}

float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    // Draw a whole number on a fine grid that includes both ends, so hi is reachable
    // (std::uniform_real_distribution is half-open).
    constexpr std::uint32_t steps = 1u << 24;
    const auto k = static_cast<std::uint32_t>(below(std::uint64_t{steps} + 1));
    // lo + (hi - lo) * 1 need not round to hi, and rounding may step past either end:
    // the ends are returned exactly and every other draw is kept inside them.
    if (k == 0) return lo;
    if (k == steps) return hi;
    const double t = static_cast<double>(k) / static_cast<double>(steps);
    const double v = static_cast<double>(lo) + (static_cast<double>(hi) - static_cast<double>(lo)) * t;
    return std::clamp(static_cast<float>(v), lo, hi);
}

}  // namespace nf
