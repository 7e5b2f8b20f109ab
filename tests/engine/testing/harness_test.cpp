// The headless harness: whole frames of a fixed length on a virtual clock, scripted
// pointer input, captured log lines.

#include "engine/testing/harness.h"

#include <gtest/gtest.h>

namespace nf {
namespace {

// Each row gets its own harness, so its frame count starts at zero. The expected count is the time
// divided by the frame length, rounded up: 0.01 s at 1/60 is 0.6 of a frame and runs one.
TEST(HarnessTest, RunForRunsWholeFramesCoveringTheTime) {
    struct Case {
        double frame_time;
        double seconds;
        std::uint64_t frames;
    } cases[] = {
        {1.0 / 60.0, 1.0, 60},    // exactly sixty frames, not sixty-one
        {1.0 / 60.0, 0.5, 30},
        {1.0 / 60.0, 0.01, 1},    // part of a frame is a frame
        {0.02, 0.05, 3},          // 2.5 frames round up
        {0.1, 0.0, 0},            // nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.frame_time);
        HarnessOptions o;
        o.frame_time = c.frame_time;
        Harness h(std::move(o));
        h.run_for(c.seconds);
        EXPECT_EQ(h.engine().time().frame, c.frames);
        // The time reached is frames times frame length, so 0.05 s at 0.02 ends at 0.06, past what
        // was asked. The tolerance allows for rounding in doubles.
        EXPECT_NEAR(h.clock().now(), static_cast<double>(c.frames) * c.frame_time, 1e-9) << "the virtual clock moved with them";
    }
}

TEST(HarnessTest, RunUntilStopsWhenThePredicateHoldsOrTimeRunsOut) {
    Harness h;
    EXPECT_TRUE(h.run_until([&] { return h.engine().time().frame >= 10; }, 5.0));
    EXPECT_EQ(h.engine().time().frame, 10u);
    // A predicate that never holds uses up the whole limit: 0.5 s is 30 frames at the default
    // sixty per second, on top of the 10 already run.
    EXPECT_FALSE(h.run_until([] { return false; }, 0.5));
    EXPECT_EQ(h.engine().time().frame, 40u);
}

TEST(HarnessTest, MinutesOfPlayRunInAMomentOnTheVirtualClock) {
    Harness h;
    const std::int64_t start_ms = h.clock().unix_ms();
    h.run_for(6 * 60.0);  // a six-minute poll
    EXPECT_EQ(h.engine().time().frame, 21600u);
    EXPECT_NEAR(static_cast<double>(h.clock().unix_ms() - start_ms), 360000.0, 1.0);
    // Moves the clock alone, so the expected time is 14400 s plus the 360 s of frames.
    h.clock().advance(4 * 3600.0);  // four hours later, without running frames
    EXPECT_NEAR(h.clock().now(), 4 * 3600.0 + 360.0, 1e-6);
}

TEST(HarnessTest, LoadsByIndexOrNameAndRunsTheBuildingFrame) {
    Harness h;
    int built = 0;
    h.engine().scenes().add_scene("Menu", [&](Engine& e) {
        ++built;
        e.create_object("menu");
    });
    // Scenes are numbered in the order they are added, so Menu is 0 and Level 1; the log lines
    // below depend on it.
    h.engine().scenes().add_scene("Level", [&](Engine& e) { e.create_object("level"); });
    h.load("Level");
    EXPECT_NE(h.engine().find("level"), nullptr);
    h.load(0);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(h.engine().find("level"), nullptr);
    EXPECT_EQ(h.engine().scenes().active_name(), "Menu");
    EXPECT_TRUE(h.log().contains("Scene loaded: Menu (0)"));
    EXPECT_EQ(h.log().count("Scene loaded: Level (1)"), 1u);
    EXPECT_FALSE(h.log().contains("Scene loaded: Menu")) << "whole lines only";
}

TEST(HarnessTest, ScriptedPointerInputReachesTheEngine) {
    HarnessOptions o;
    o.screen = {540, 960};  // half the reference size
    Harness h(std::move(o));
    Input& in = h.engine().input();
    h.press_canvas({540, 960});
    h.run_frames(1);
    EXPECT_TRUE(in.pointer_down());
    EXPECT_EQ(in.pointer_position(), glm::vec2(270, 480)) << "canvas units become pixels";
    // press_canvas took canvas units, but move takes pixels: from (270, 480) to (300, 500) is the
    // delta (30, 20).
    h.move({300, 500});
    h.run_frames(1);
    EXPECT_EQ(in.pointer_delta(), glm::vec2(30, 20));
    h.release();
    h.run_frames(1);
    EXPECT_TRUE(in.pointer_up());
    EXPECT_EQ(in.pointer_position(), glm::vec2(300, 500)) << "released where it last was";
    // A tap presses and releases within one frame, so both edges show up together.
    h.tap_canvas({0, 0});
    h.run_frames(1);
    EXPECT_TRUE(in.pointer_down() && in.pointer_up());
}

}  // namespace
}  // namespace nf
