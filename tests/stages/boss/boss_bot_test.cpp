// The stage's --autoplay bot on the real level, driven through the shell's autoplay
// driver as the app drives it. The duel has no way to lose: the lose goal's edge hits
// still win, only more slowly.

#include "tests/stages/boss/boss_test_support.h"

#include "shell/keys.h"

namespace boss::testing {
namespace {

TEST(BossBot, CentreHitsWinFastAndEdgeHitsStillWin) {
    struct Case {
        game::AutoplayGoal goal;
        std::uint64_t seed;
        int most_hits;  // hits it may take
    } cases[] = {
        {game::AutoplayGoal::win, 1, 2},   // two hits in the green
        {game::AutoplayGoal::win, 5, 2},
        {game::AutoplayGoal::lose, 1, 5},  // five weak hits: no loss exists
    };
    for (const auto& c : cases) {
        nf::HarnessOptions options;
        options.seed = c.seed;
        BossGame g(std::move(options));
        int hits = 0;
        bool was_hitting = false;
        const auto result = g.play_with_bot({.goal = c.goal, .seconds = 60, .watch = [&] {
            const bool hitting = g.me().is_hitting;
            hits += hitting && !was_hitting;
            was_hitting = hitting;
        }});
        ASSERT_TRUE(result) << "no result within 60 s (seed " << c.seed << ")";
        EXPECT_TRUE(result->win);
        EXPECT_LE(hits, c.most_hits) << "seed " << c.seed;
        EXPECT_GE(g.event_count("Level_9_Win"), 1u);
        EXPECT_EQ(g.event_count("Level_9_Fail"), 0u);
        EXPECT_EQ(g.store().get_int(game::keys::cash, 0), 150);
    }
}

}  // namespace
}  // namespace boss::testing
