// The seedable generator: integer ranges exclude their upper end, float ranges include
// both ends, and one seed gives one sequence.

#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace nf {
namespace {

TEST(RandomTest, IntegerRangesReachLoAndHiMinusOneButNeverHi) {
    struct Case {
        int lo, hi;
    } cases[] = {
        {0, 2},      // a coin
        {0, 3},      // three lanes
        {-2, 3},     // across zero
        {5, 6},      // a single value
        {-10, -7},   // all negative
        {0, 100},    // wide
    };
    Random rng(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.lo << ", " << c.hi << ")");
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int v = rng.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo) << "every value in the range turns up";
        EXPECT_EQ(*seen.begin(), c.lo);
        EXPECT_EQ(*seen.rbegin(), c.hi - 1);
    }
}

TEST(RandomTest, EmptyRangesGiveTheirLowerEnd) {
    Random rng(3);
    EXPECT_EQ(rng.range(4, 4), 4);
    EXPECT_EQ(rng.range(9, 2), 9);
    EXPECT_EQ(rng.range(1.5f, 1.5f), 1.5f);
    EXPECT_EQ(rng.range(2.0f, -1.0f), 2.0f);
}

TEST(RandomTest, FloatRangesReachBothEnds) {
    struct Case {
        float lo, hi;
    } cases[] = {
        // A range a few float steps wide: the fine grid lands on each end often, so over
        // many draws both ends turn up, and nothing falls outside them.
        {1.0f, std::nextafter(std::nextafter(std::nextafter(1.0f, 2.0f), 2.0f), 2.0f)},
        {0.1f, std::nextafter(std::nextafter(0.1f, 1.0f), 1.0f)},
        {-3.0f, std::nextafter(-3.0f, 0.0f)},
        {100.0f, std::nextafter(std::nextafter(100.0f, 200.0f), 200.0f)},
    };
    Random rng(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        for (int i = 0; i < 10000; ++i) {
            const float v = rng.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
}

TEST(RandomTest, FloatDrawsStayInsideAnOrdinaryRangeAndSpreadOverIt) {
    Random rng(5);
    float lo = 1.0f, hi = 0.0f;
    double sum = 0.0;
    constexpr int draws = 1'000'000;
    for (int i = 0; i < draws; ++i) {
        const float v = rng.range(0.1f, 0.7f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.7f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_LT(lo, 0.1f + 1e-5f);
    EXPECT_GT(hi, 0.7f - 1e-5f);
    EXPECT_NEAR(sum / draws, 0.4, 1e-3);
    for (int i = 0; i < 1000; ++i) {
        const float v = rng.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomTest, RangesAsWideAsFloatsGoStayFiniteAndInside) {
    struct Case {
        float lo, hi;
    } cases[] = {
        // hi - lo overflows a float: the draw must not become infinite or NaN.
        {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max()},
        {-3e38f, 3e38f},
        // hi - lo rounds up here, so lo + (hi - lo) lands just past hi in float arithmetic.
        {-1.0f, 0.1f},
    };
    Random rng(13);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        for (int i = 0; i < 10000; ++i) {
            const float v = rng.range(c.lo, c.hi);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
        }
    }
}

TEST(RandomTest, OneSeedGivesOneSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs) << "another seed, another sequence";
    a.seed(9);
    b.seed(9);
    EXPECT_EQ(a.range(0.0f, 1.0f), b.range(0.0f, 1.0f));
}

}  // namespace
}  // namespace nf
