// The stage's --autoplay bot on the real level, driven through the shell's autoplay
// driver exactly as the app drives it (it walks the menus and hands the level to the bot).

#include "tests/stages/redlight/redlight_test_support.h"

#include <algorithm>

#include "shell/keys.h"
#include "stages/redlight/redlight_bot.h"
#include "stages/redlight/redlight_texts.h"

namespace redlight::testing {
namespace {

namespace texts = redlight::texts;

TEST(RedLightBot, WinsByWatchingTheHeadAndLosesByHolding) {
    struct Case {
        game::AutoplayGoal goal;
        std::uint64_t seed;
        bool win;
        const char* event;  // the level's result event
        int cash;           // stored once the result panel was left
    } cases[] = {
        {game::AutoplayGoal::win, 1, true, "Level_1_Win", 150},   // lets go under the watcher's eyes
        {game::AutoplayGoal::win, 7, true, "Level_1_Win", 150},   // another draw of red lights
        {game::AutoplayGoal::lose, 1, false, "Level_1_Fail", 0},  // keeps running into the shots
    };
    for (const auto& c : cases) {
        nf::HarnessOptions options;
        options.seed = c.seed;
        RedLightGame g(std::move(options));
        const auto result = g.play_with_bot({.goal = c.goal, .seconds = 90});
        ASSERT_TRUE(result) << "no result within 90 s (seed " << c.seed << ")";
        EXPECT_EQ(result->win, c.win) << c.seed;
        const auto sent = g.event_names();
        EXPECT_NE(std::find(sent.begin(), sent.end(), "Level_1_Start"), sent.end());
        EXPECT_NE(std::find(sent.begin(), sent.end(), c.event), sent.end()) << c.event;
        EXPECT_EQ(g.store().get_int(game::keys::cash, 0), c.cash);
        if (c.win) {
            EXPECT_EQ(g.store().get_int(game::keys::levelshow, 1), 2);
            EXPECT_FALSE(g.h.log().contains(texts::log_caught)) << "the win bot is never caught";
            EXPECT_TRUE(g.h.log().contains(texts::log_win));
        } else {
            EXPECT_TRUE(g.h.log().contains(texts::log_caught));
        }
    }
}

TEST(RedLightBot, ActsOnlyThroughTheTouch) {
    // The bot's tick queues pointer events and nothing else: the level's state is what
    // the frames make of them.
    RedLightGame g;
    g.enter();
    g.start_level();
    auto bot = make_bot(game::AutoplayGoal::win);
    bot->on_level_start(g.h.engine());
    const bool stop_before = g.gm().stopmovement;
    const float timer_before = g.watcher().timer;
    bot->tick(g.h.engine());
    EXPECT_EQ(g.gm().stopmovement, stop_before);
    EXPECT_FLOAT_EQ(g.watcher().timer, timer_before);
    EXPECT_FALSE(g.h.engine().input().pointer_held()) << "queued, not yet applied";
    g.h.run_frames(1);
    EXPECT_TRUE(g.h.engine().input().pointer_held()) << "the watcher looks away: the bot holds";
}

}  // namespace
}  // namespace redlight::testing
