// The stage's --autoplay bot on the real level, driven through the shell's autoplay
// driver exactly as the app drives it.

#include "tests/stages/candy/candy_test_support.h"

#include <algorithm>

#include "stages/candy/candy_bot.h"

namespace candy::testing {
namespace {

TEST(CandyBot, SweepsTheRingToWinCarvesInOrWaitsToLose) {
    struct Case {
        BotPlan plan;
        int stored_candy;  // which shape the level shows
        bool win;
        int cash;          // once the result panel was left
        int candy_after;   // stored "candy" then
        bool shape_touched;
    } cases[] = {
        {BotPlan::sweep, 0, true, 150, 1, false},     // round the circle
        {BotPlan::sweep, 3, true, 150, 4, false},     // round the umbrella's shaft and hook
        {BotPlan::carve_in, 1, false, 0, 1, true},    // into the triangle
        {BotPlan::wait_out, 2, false, 0, 2, false},   // the clock runs out
    };
    for (const auto& c : cases) {
        CandyGame g;
        g.store().set_int(game::keys::candy, c.stored_candy);
        const BotPlan plan = c.plan;
        const auto result = g.play_with_bot({.goal = c.win ? game::AutoplayGoal::win : game::AutoplayGoal::lose, .seconds = 45,
                                             .bot = [plan](game::AutoplayGoal) { return make_bot(plan); }});
        ASSERT_TRUE(result) << "no result within 45 s";
        EXPECT_EQ(result->win, c.win);
        const auto sent = g.event_names();
        EXPECT_NE(std::find(sent.begin(), sent.end(), c.win ? "Level_2_Win" : "Level_2_Fail"), sent.end());
        EXPECT_EQ(g.log_count(texts::log_fail), c.shape_touched ? 1 : 0);
        EXPECT_EQ(g.store().get_int(game::keys::cash, 0), c.cash);
        EXPECT_EQ(g.store().get_int(game::keys::candy, 0), c.candy_after);
    }
}

TEST(CandyBot, ActsOnlyThroughTheTouch) {
    CandyGame g;
    g.enter();
    g.start_level();
    auto bot = make_bot(game::AutoplayGoal::win);
    bot->on_level_start(g.h.engine());
    for (int i = 0; i < 4; ++i) {
        const int pieces = g.guard().piecesCount;
        bot->tick(g.h.engine());
        EXPECT_EQ(g.guard().piecesCount, pieces) << "a tick only queues touches";
        g.h.run_frames(1);
    }
    EXPECT_TRUE(g.h.engine().input().pointer_held()) << "the finger is on the candy";
}

}  // namespace
}  // namespace candy::testing
