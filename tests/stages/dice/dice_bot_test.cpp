// The stage's --autoplay bot on the real level, driven through the shell's autoplay
// driver as the app drives it.

#include "tests/stages/dice/dice_test_support.h"

#include "shell/keys.h"
#include "stages/dice/dice_bot.h"

namespace dice::testing {
namespace {

TEST(DiceBot, WinsFromWhatTheLampShowedAndLosesByPickingTheOther) {
    struct Case {
        game::AutoplayGoal goal;
        std::uint64_t seed;
        bool win;
        const char* event;
        int cash;
    } cases[] = {
        {game::AutoplayGoal::win, 1, true, "Level_7_Win", 150},
        {game::AutoplayGoal::win, 2, true, "Level_7_Win", 150},   // another draw
        {game::AutoplayGoal::win, 9, true, "Level_7_Win", 150},
        {game::AutoplayGoal::lose, 1, false, "Level_7_Fail", 0},  // the decoy card
        {game::AutoplayGoal::lose, 4, false, "Level_7_Fail", 0},
    };
    for (const auto& c : cases) {
        nf::HarnessOptions options;
        options.seed = c.seed;
        DiceGame g(std::move(options));
        const auto result = g.play_with_bot({.goal = c.goal, .seconds = 40});
        ASSERT_TRUE(result) << "no result within 40 s (seed " << c.seed << ")";
        EXPECT_EQ(result->win, c.win) << c.seed;
        EXPECT_GE(g.event_count(c.event), 1u) << c.event;
        EXPECT_EQ(g.store().get_int(game::keys::cash, 0), c.cash);
    }
}

TEST(DiceBot, CannotWinWithoutSeeingTheLamp) {
    // The bot decides only from the lamp: handed the level after the lamp went dark it
    // never taps, so its wins come from what was on screen, not from the game's state.
    DiceGame g;
    g.enter();
    g.start_level();
    g.run_to(g.now() + timing::lamp_seconds + 0.2);
    ASSERT_FALSE(g.guard().FinalOb2->active_in_hierarchy());
    auto bot = make_bot(game::AutoplayGoal::win);
    bot->on_level_start(g.h.engine());
    for (int i = 0; i < 120; ++i) {
        bot->tick(g.h.engine());
        g.h.run_frames(1);
    }
    EXPECT_EQ(g.guard().player_chose, -1);
    EXPECT_TRUE(g.shown(texts::names::choice_panel));
}

}  // namespace
}  // namespace dice::testing
