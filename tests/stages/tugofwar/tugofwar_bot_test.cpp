// The stage's --autoplay bot on the real level, through the shell's autoplay driver as
// the app drives it.

#include "tests/stages/tugofwar/tugofwar_test_support.h"

#include <algorithm>

#include "shell/autoplay/autoplay_driver.h"
#include "shell/keys.h"
#include "stages/tugofwar/tugofwar_bot.h"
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
        game::AutoplayDriver driver({.goal = c.goal}, {{game::stages::pull, make_bot}}, nullptr);
        g.enter();
        bool done = false;
        for (int i = 0; i < 60 * 60 && !done; ++i) {
            driver.before_frame(g.h.engine());
            g.h.run_frames(1);
            done = !driver.results().empty();
        }
        ASSERT_TRUE(done) << "no result within a minute";
        EXPECT_EQ(driver.results().front().win, c.win);
        const auto sent = g.event_names();
        EXPECT_NE(std::find(sent.begin(), sent.end(), "Level_3_Start"), sent.end());
        EXPECT_NE(std::find(sent.begin(), sent.end(), c.event), sent.end()) << c.event;
        EXPECT_EQ(g.store().get_int(game::keys::cash, 0), c.cash);
        EXPECT_EQ(g.h.log().contains(texts::log_win), c.win);
        EXPECT_EQ(g.h.log().contains(texts::log_loose), !c.win);
    }
}

}  // namespace
}  // namespace tugofwar::testing
