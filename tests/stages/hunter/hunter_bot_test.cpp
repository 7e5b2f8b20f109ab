// The stage's --autoplay bot on the real level, driven through the shell's autoplay
// driver exactly as the app drives it (it walks the menus and hands the level to the bot).

#include "tests/stages/hunter/hunter_test_support.h"

#include <algorithm>

#include "shell/keys.h"
#include "stages/hunter/hunter_bot.h"

namespace hunter::testing {
namespace {

struct Played {
    bool done = false;
    bool win = false;
    int hits = 0;  // attacks the player made
};

Played play(HunterGame& g, game::AutoplayGoal goal) {
    // Only this level is built here: the next one after a win is this one again.
    g.store().set_string(game::keys::config_level_open, "8");
    Played out;
    bool was_hitting = false;
    const auto result = g.play_with_bot({.goal = goal, .seconds = 120, .watch = [&] {
        if (auto* me = player_hunter::Instance.get()) {
            if (me->is_hitting && !was_hitting) ++out.hits;
            was_hitting = me->is_hitting;
        }
    }});
    out.done = result.has_value();
    if (out.done) out.win = result->win;
    return out;
}

TEST(HunterBot, WinsByStrikingAndLosesByWalkingIntoReach) {
    struct Case {
        game::AutoplayGoal goal;
        std::uint64_t seed;
        bool win;
        const char* event;
        int cash;
    } cases[] = {
        {game::AutoplayGoal::win, 1, true, "Level_8_Win", 150},    // the app's default seed
        {game::AutoplayGoal::win, 5, true, "Level_8_Win", 150},    // another deal of weapons
        {game::AutoplayGoal::lose, 1, false, "Level_8_Fail", 0},   // walks into the nearest opponent
        {game::AutoplayGoal::lose, 5, false, "Level_8_Fail", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "seed " << c.seed << (c.win ? " win" : " lose"));
        nf::HarnessOptions options;
        options.seed = c.seed;
        HunterGame g({}, std::move(options));
        const Played p = play(g, c.goal);
        ASSERT_TRUE(p.done) << "no result within 120 s";
        EXPECT_EQ(p.win, c.win);
        const auto sent = g.event_names();
        EXPECT_NE(std::find(sent.begin(), sent.end(), c.event), sent.end()) << c.event;
        EXPECT_EQ(g.store().get_int(game::keys::cash, 0), c.cash);
        if (c.win) {
            EXPECT_GT(p.hits, 0) << "it won by striking, not by waiting";
        } else {
            EXPECT_EQ(p.hits, 0) << "the lose bot never taps hit";
        }
    }
}

}  // namespace
}  // namespace hunter::testing
