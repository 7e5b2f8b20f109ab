// Pointer and touch state: what one frame's queued events read as.

#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/testing/harness.h"

namespace nf {
namespace {

using A = PointerAction;

// Serves both as a row's expected values and as the sample a component takes during a frame. Both
// uses fill it by position, so the order down, up, held, touches must stay.
struct Reading {
    bool down, up, held;
    int touches;
};

// Each row runs on a fresh Input through three frames: one for the earlier events, one for the
// events under test, and an empty one that shows the edges last a single frame.
TEST(InputTest, OneFramesEventsReadAsThatFramesState) {
    struct Case {
        const char* what;
        std::vector<PointerEvent> before;  // applied in an earlier frame
        std::vector<PointerEvent> events;  // this frame
        Reading reading;
    } cases[] = {
        {"nothing happens", {}, {}, {false, false, false, 0}},
        {"a press", {}, {{A::press, 0, {10, 10}}}, {true, false, true, 1}},
        {"a press still held next frame", {{A::press, 0, {10, 10}}}, {}, {false, false, true, 1}},
        // Both edges fall in one frame: both read true, and the pointer is not held.
        {"a press and release in one frame", {}, {{A::press, 0, {10, 10}}, {A::release, 0, {10, 10}}},
         {true, true, false, 1}},
        {"a release of a held pointer", {{A::press, 0, {10, 10}}}, {{A::release, 0, {10, 10}}},
         {false, true, false, 1}},
        {"a second finger does not press the primary pointer again", {{A::press, 0, {10, 10}}},
         {{A::press, 1, {50, 50}}}, {false, false, true, 2}},
        {"a hovering mouse moves without pressing", {}, {{A::move, 0, {30, 30}}}, {false, false, false, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Input in;
        for (const auto& ev : c.before) in.queue(ev);
        // Runs even when `before` is empty. It uses up the earlier press's edge, so the next frame
        // reads that pointer as held but not down.
        in.begin_frame();
        for (const auto& ev : c.events) in.queue(ev);
        in.begin_frame();
        EXPECT_EQ(in.pointer_down(), c.reading.down);
        EXPECT_EQ(in.pointer_up(), c.reading.up);
        EXPECT_EQ(in.pointer_held(), c.reading.held);
        EXPECT_EQ(in.touch_count(), c.reading.touches);
        // Only this frame's events count: with one press in `before` and none in `events`, the
        // size is 0.
        EXPECT_EQ(in.frame_events().size(), c.events.size());
        // The frame after, every edge is gone and ended touches have left.
        in.begin_frame();
        EXPECT_FALSE(in.pointer_down());
        EXPECT_FALSE(in.pointer_up());
    }
}

// Follows one touch through its life, one begin_frame per step: began, stationary, moved, ended,
// gone.
TEST(InputTest, TouchPhasesAndMovement) {
    Input in;
    in.queue({A::press, 0, {100, 200}});
    in.begin_frame();
    // Fatal on failure, because the lines below index touches()[0].
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::began);
    EXPECT_EQ(in.pointer_position(), glm::vec2(100, 200));
    EXPECT_EQ(in.pointer_delta(), glm::vec2(0, 0)) << "a press is not a movement";

    in.begin_frame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::stationary);

    in.queue({A::move, 0, {110, 200}});
    // From (100, 200) the steps are (10, 0) and (20, -10), which sum to the (30, -10) expected
    // below.
    in.queue({A::move, 0, {130, 190}});
    in.begin_frame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::moved);
    EXPECT_EQ(in.touches()[0].delta, glm::vec2(30, -10)) << "the frame's moves add up";
    EXPECT_EQ(in.pointer_delta(), glm::vec2(30, -10));
    EXPECT_EQ(in.pointer_position(), glm::vec2(130, 190));

    in.queue({A::release, 0, {130, 190}});
    in.begin_frame();
    // A released touch stays listed for one frame so that its ended phase can be read; the next
    // begin_frame drops it.
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::ended);
    in.begin_frame();
    EXPECT_EQ(in.touch_count(), 0);
}

// The ids are 3 and 4, so the primary pointer has to come from press order and not from id 0.
TEST(InputTest, TheFirstFingerDownIsThePrimaryPointer) {
    Input in;
    in.queue({A::press, 3, {10, 10}});
    in.queue({A::press, 4, {90, 90}});
    in.begin_frame();
    EXPECT_EQ(in.pointer_position(), glm::vec2(10, 10));
    in.queue({A::move, 4, {95, 95}});  // another finger moving leaves the pointer alone
    in.begin_frame();
    EXPECT_EQ(in.pointer_position(), glm::vec2(10, 10));
    // Index 1 is finger 4: touches are listed here in the order they were pressed, not by id.
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::moved);
    in.queue({A::release, 4, {95, 95}});
    in.begin_frame();
    EXPECT_TRUE(in.pointer_held()) << "the primary finger is still down";
    EXPECT_FALSE(in.pointer_up());
}

TEST(InputTest, TheEngineSamplesInputAtTheStartOfEachFrame) {
    Harness h;
    struct Reader final : Component {
        std::vector<Reading> seen;
        void update() override {
            Input& in = engine().input();
            seen.push_back({in.pointer_down(), in.pointer_up(), in.pointer_held(), in.touch_count()});
        }
    };
    auto* reader = h.engine().create_object("reader")->add_component<Reader>();
    h.run_frames(1);
    h.tap({200, 300});  // press and release, queued for the next frame
    // The first of these frames carries the tap, the second shows that its edges are gone. With
    // the frame before the tap, that makes three readings.
    h.run_frames(2);
    ASSERT_EQ(reader->seen.size(), 3u);
    EXPECT_FALSE(reader->seen[0].down);
    EXPECT_TRUE(reader->seen[1].down);
    EXPECT_TRUE(reader->seen[1].up);
    // The release came in the same frame as the press, so both edges read true while nothing is
    // held.
    EXPECT_FALSE(reader->seen[1].held);
    EXPECT_FALSE(reader->seen[2].down || reader->seen[2].up);
    EXPECT_EQ(h.engine().input().screen_size(), glm::vec2(1080, 1920));
}

// No release is ever queued here, so only the trip to the background can end the touch.
TEST(InputTest, GoingToTheBackgroundForgetsHeldTouches) {
    Harness h;
    h.press({10, 10});
    h.run_frames(1);
    EXPECT_TRUE(h.engine().input().pointer_held());
    h.engine().set_background(true);
    h.engine().set_background(false);
    h.run_frames(1);
    EXPECT_FALSE(h.engine().input().pointer_held());
    // An ordinary release would still count as one ended touch in this frame; zero shows the touch
    // was dropped outright.
    EXPECT_EQ(h.engine().input().touch_count(), 0);
}

}  // namespace
}  // namespace nf
