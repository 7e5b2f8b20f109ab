#include "frontend/bench_summary.h"

#include <gtest/gtest.h>

namespace nf::frontend {
namespace {

TEST(BenchSummary, CountsOnlyTheFramesOfTheSceneTheRunEndedIn) {
    // Two boot frames of 50 ms, the level's load frame of 40 ms, then the level's frames
    // of 1..100 ms.
    std::vector<double> seconds = {0.050, 0.050, 0.040};
    std::vector<int> scenes = {0, 0, 1};
    for (int i = 1; i <= 100; ++i) {
        seconds.push_back(i * 1e-3);
        scenes.push_back(1);
    }
    const BenchSummary s = summarize_bench(seconds, scenes);
    EXPECT_EQ(s.frames, 100u);
    EXPECT_DOUBLE_EQ(s.load_ms, 40.0);
    EXPECT_NEAR(s.p50_ms, 51.0, 1e-9);  // index round(0.5 × 99) = 50 → 51 ms
    // Index round(0.95 × 99) = 94 holds 95 ms; for p99, round(98.01) = 98 holds 99 ms.
    EXPECT_NEAR(s.p95_ms, 95.0, 1e-9);
    EXPECT_NEAR(s.p99_ms, 99.0, 1e-9);
}

TEST(BenchSummary, WithoutASceneChangeLeavesOutTheWarmUpFrames) {
    std::vector<double> seconds(40, 0.002);
    // Five slow frames out of 40: counting even one would lift p99 far above 2 ms.
    for (int i = 0; i < 5; ++i) seconds[static_cast<std::size_t>(i)] = 0.5;
    const std::vector<int> scenes(40, 0);
    const BenchSummary s = summarize_bench(seconds, scenes);
    EXPECT_EQ(s.frames, 35u);
    EXPECT_DOUBLE_EQ(s.load_ms, 0.0);
    EXPECT_NEAR(s.p99_ms, 2.0, 1e-9);
}

TEST(BenchSummary, NoFramesGiveZeros) {
    const BenchSummary s = summarize_bench({}, {});
    EXPECT_EQ(s.frames, 0u);
    EXPECT_DOUBLE_EQ(s.p95_ms, 0.0);
}

TEST(SwapIntervals, CountsEachThresholdAndKeepsTheWorstWithWhereItHappened) {
    struct Case {
        double seconds;
        int scene;
    } swaps[] = {
        {0.0166, 0},  // a paced frame: under every threshold
        {0.0170, 0},  // just over a 60 Hz frame
        {0.0250, 1},  // over 20 ms, under 33
        {0.1300, 3},  // a level load's stall: the worst
        {0.0400, 3},  // over 33 ms, not the worst
    };
    SwapIntervals s;
    std::uint64_t frame = 1;
    for (const Case& c : swaps) s.add(c.seconds, frame++, c.scene);
    EXPECT_EQ(s.count(), 5u);
    EXPECT_EQ(s.over_ms(16.7), 4u);
    EXPECT_EQ(s.over_ms(20.0), 3u);
    EXPECT_EQ(s.over_ms(33.0), 2u);
    EXPECT_DOUBLE_EQ(s.worst_ms(), 130.0);
    EXPECT_EQ(s.worst_frame(), 4u);
    EXPECT_EQ(s.worst_scene(), 3);
    ASSERT_EQ(s.longest().size(), 5u);
    EXPECT_DOUBLE_EQ(s.longest()[0].ms, 130.0);
    EXPECT_DOUBLE_EQ(s.longest()[1].ms, 40.0);
    EXPECT_EQ(s.longest()[1].frame, 5u);
    EXPECT_DOUBLE_EQ(s.longest()[4].ms, 16.6);
}

TEST(SwapIntervals, KeepsOnlyTheLongestFew) {
    SwapIntervals s;
    // Rising intervals, then one short one: the short one and the earliest ones drop out.
    for (std::uint64_t i = 1; i <= SwapIntervals::kept + 4; ++i) s.add(0.010 * static_cast<double>(i), i, 0);
    s.add(0.001, 100, 0);
    ASSERT_EQ(s.longest().size(), SwapIntervals::kept);
    EXPECT_EQ(s.longest().front().frame, SwapIntervals::kept + 4);
    EXPECT_EQ(s.longest().back().frame, 5u);
    EXPECT_EQ(s.worst_frame(), SwapIntervals::kept + 4);
}

}  // namespace
}  // namespace nf::frontend
