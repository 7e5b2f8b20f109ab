#pragma once
// The one seedable random generator. Integer ranges exclude their upper end; float ranges
// include both ends. --seed makes a whole run reproducible.

#include <cstdint>
#include <random>

namespace nf {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : m_engine(seed) {}
    void seed(std::uint64_t s) { m_engine.seed(s); }

    // A whole number in [lo, hi); lo when the range is empty.
    int range(int lo, int hi);
    // A float in [lo, hi], both ends reachable.
    float range(float lo, float hi);
    // A float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    std::uint64_t below(std::uint64_t n);

    std::mt19937_64 m_engine;
};

}  // namespace nf
