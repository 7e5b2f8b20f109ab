// The stage's --autoplay bot on the real level, through the shell's autoplay driver as
// the app drives it.

#include "tests/stages/glassbridge/glassbridge_test_support.h"

#include "shell/keys.h"

namespace glassbridge::testing {
namespace {

TEST(GlassBot, WinsByRememberingTheFlashesAndLosesOnTheOtherPane) {
    struct Case {
        game::AutoplayGoal goal;
        std::uint64_t seed;
        bool win;
        const char* event;
    } cases[] = {
        {game::AutoplayGoal::win, 1, true, "Level_4_Win"},
        {game::AutoplayGoal::win, 9, true, "Level_4_Win"},  // another path
        {game::AutoplayGoal::lose, 1, false, "Level_4_Fail"},
    };
    for (const auto& c : cases) {
        nf::HarnessOptions o;
        o.seed = c.seed;
        GlassGame g(std::move(o));
        const auto result = g.play_with_bot({.goal = c.goal, .seconds = 60});
        ASSERT_TRUE(result) << "no result within a minute, seed " << c.seed;
        EXPECT_EQ(result->win, c.win);
        EXPECT_GE(g.event_count(c.event), 1u) << c.event;
        EXPECT_EQ(g.h.log().contains(texts::log_die), !c.win);
        EXPECT_EQ(g.h.log().contains(texts::log_win), c.win);
    }
}

}  // namespace
}  // namespace glassbridge::testing
