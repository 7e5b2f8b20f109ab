// The red-light stage's fixed texts and timings: other tools match on these, so a
// change must be deliberate.

#include <gtest/gtest.h>

#include <string_view>

#include "stages/redlight/redlight_texts.h"

namespace {

namespace texts = redlight::texts;
namespace timing = redlight::timing;

TEST(RedLightTexts, FixedTextsKeepTheirSpelling) {
    struct Case {
        std::string_view actual;
        std::string_view expected;
    } cases[] = {
        {texts::log_turn_head, "TurnHead"},      // the watcher begins a red light
        {texts::log_run, "Run"},                 // the player's touch went down
        {texts::log_idle, "Idle"},               // the touch went up
        {texts::log_caught, "BooYah!"},          // caught moving under the watcher's eyes
        {texts::log_win, "Win!"},                // the finish reached
        {texts::bool_run, "isRun"},              // figure animator bools
        {texts::bool_idle, "isIdle"},
        {texts::bool_jump_goal, "isJumpGoal"},
        {texts::trigger_run, "Run"},             // crowd and second-variant triggers
        {texts::trigger_idle, "Idle"},
        {texts::trigger_jump_goal, "JumpGoal"},
        {texts::tag_finish, "Finish"},           // the finish line's tag
        {texts::call_run, "run"},                // StartRun's timed call
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(RedLightTexts, RedLightStepsFallAtTheirTimes) {
    // The waits of the sequence add up to the tabled step times.
    struct Case {
        double at;
        double expected;
    } cases[] = {
        {timing::wait_turn, 0.5},                                                    // freeze and mark
        {timing::wait_turn + timing::wait_freeze, 1.2},                              // volley starts
        {timing::wait_turn + timing::wait_freeze + timing::wait_volley, 1.5},        // shooting moment
        {timing::wait_turn + timing::wait_freeze + timing::wait_volley + timing::wait_shooting, 2.5},  // green
        {timing::head_turn, 0.5},                                                    // head tween length
    };
    for (const auto& c : cases) EXPECT_NEAR(c.at, c.expected, 1e-9);
}

TEST(RedLightTexts, ResultDelaysAndPushes) {
    struct Case {
        float actual;
        float expected;
    } cases[] = {
        {timing::win_delay, 3.0f},         // finish: Win(3)
        {timing::shot_fail_delay, 2.0f},   // shot: Fail(2)
        {timing::time_fail_delay, 1.0f},   // time out: Fail(1)
        {timing::runner_win_delay, 3.5f},  // runner stage finish routine: Win(3.5)
        {timing::figure_push, 2.0f},       // IsKinematic(false) push
        {timing::runner_push, 10.0f},      // a crowd runner's death push
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.actual, c.expected);
}

}  // namespace
