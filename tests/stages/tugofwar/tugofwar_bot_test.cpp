// The stage's --autoplay bot on the real level, through the shell's autoplay driver as
// the app drives it.

#include "tests/stages/tugofwar/tugofwar_test_support.h"

#include "shell/keys.h"
#include "stages/tugofwar/tugofwar_texts.h"

namespace tugofwar::testing {
namespace {

TEST(TugBot, WinsByTappingAndLosesByLettingGo) {
    struct Case {
        game::AutoplayGoal goal;
        bool win;
        const char* event;
        int cash;
    } cases[] = {
        {game::AutoplayGoal::win, true, "Level_3_Win", 150},  // ten taps a second beat the drift
        {game::AutoplayGoal::lose, false, "Level_3_Fail", 0}, // lifts the start finger and waits
    };
    for (const auto& c : cases) {
        TugGame g;
        const auto result = g.play_with_bot({.goal = c.goal, .seconds = 60});
        ASSERT_TRUE(result) << "no result within a minute";
        EXPECT_EQ(result->win, c.win);
        EXPECT_GE(g.event_count("Level_3_Start"), 1u);
        EXPECT_GE(g.event_count(c.event), 1u) << c.event;
        EXPECT_EQ(g.store().get_int(game::keys::cash, 0), c.cash);
        EXPECT_EQ(g.h.log().contains(texts::log_win), c.win);
        EXPECT_EQ(g.h.log().contains(texts::log_loose), !c.win);
    }
}

}  // namespace
}  // namespace tugofwar::testing
