// The stage's --autoplay bot on the real level, driven through the shell's autoplay
// driver exactly as the app drives it.

#include "tests/stages/runner/runner_test_support.h"

#include "shell/keys.h"
#include "stages/runner/runner_bot.h"

namespace runner::testing {
namespace {

// Plays the level through to a result for several seeds, then looks closely at a single bot step.
// Each table case builds its own game, lets the bot play for up to 60 seconds, and compares the
// result, the logged event and, after a win, the 150 cash. The second test calls the bot by hand
// with no frame in between, which separates what it queues from what the steering has applied.
TEST(RunnerBot, WinsByDodgingAndLosesByRunningIntoTheFirstHazard) {
    struct Case {
        game::AutoplayGoal goal;
        std::uint64_t seed;
        bool win;
        const char* event;
    } cases[] = {
        {game::AutoplayGoal::win, 1, true, "Level_6_Win"},
        {game::AutoplayGoal::win, 5, true, "Level_6_Win"},   // another track
        {game::AutoplayGoal::win, 9, true, "Level_6_Win"},
        {game::AutoplayGoal::lose, 1, false, "Level_6_Fail"},
        {game::AutoplayGoal::lose, 5, false, "Level_6_Fail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        RunnerGame g({}, c.seed);
        const auto result = g.play_with_bot({.goal = c.goal, .seconds = 60});
        ASSERT_TRUE(result) << "no result within 60 s";
        EXPECT_EQ(result->win, c.win);
        EXPECT_GE(g.event_count(c.event), 1u) << c.event;
        if (c.win) {
            EXPECT_EQ(g.store().get_int(game::keys::cash, 0), 150);
            // The level's events object may no longer exist once the run is over, so the loss flag
            // is read only while an instance remains.
            EXPECT_TRUE(runner::GameEvents::instance == nullptr || !runner::GameEvents::instance->gameLost().value());
        }
    }
}

TEST(RunnerBot, SteersOnlyByMovingTheFinger) {
    RunnerGame g;
    g.enter();
    g.run_to_ready();
    g.start_level();
    auto bot = make_bot(game::AutoplayGoal::win);
    bot->on_level_start(g.h.engine());
    // Read after on_level_start, and no frame runs before the comparison, so a tick that wrote
    // _finalPos directly would show up here.
    const float before = g.steering()._finalPos;
    bot->tick(g.h.engine());
    EXPECT_EQ(g.steering()._finalPos, before) << "queued, not yet applied";
    // The finger for an offset is the steering map run backwards.
    const float w = 1080.0f;
    EXPECT_FLOAT_EQ(finger_x_for_offset(0.0f, 1.5f, w), 540.0f);
    EXPECT_FLOAT_EQ(finger_x_for_offset(1.5f, 1.5f, w), 1080.0f);
    EXPECT_FLOAT_EQ(finger_x_for_offset(-1.5f, 1.5f, w), 0.0f);
    // Half the width plus offset / 1.5 of that half: 540 + 0.5 * 540 = 810.
    EXPECT_FLOAT_EQ(finger_x_for_offset(0.75f, 1.5f, w), 810.0f);
}

}  // namespace
}  // namespace runner::testing
