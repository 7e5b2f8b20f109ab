// The fail panel says what happened, on every stage that can be lost: each stage's lose
// bot plays its real level through the autoplay driver until the fail panel shows.

#include <gtest/gtest.h>

#include <string>

#include "app/stage_list.h"
#include "engine/ui/ui.h"
#include "shell/autoplay/autoplay_driver.h"
#include "shell/ui_names.h"
#include "tests/support/stage_fixture.h"

namespace app {
namespace {

TEST(FailLine, EachStageSaysHowTheLevelWasLost) {
    struct Case {
        int level;
        const char* line;  // what the lose bot's way of losing reads as
    } cases[] = {
        {1, "CAUGHT!"},             // held through a red light and shot
        {2, "THE SHAPE CRACKED!"},  // carved into the shape
        {3, "PULLED IN!"},          // the rope drifted into the gap
        {4, "THE GLASS BROKE!"},    // jumped onto the unlit pane
        {5, "CRASHED!"},            // never braked
        {6, "YOU HIT A HAZARD!"},   // steered into the first hazard
        {7, "WRONG GUESS!"},        // picked the other card
        {8, "YOU WERE HIT!"},       // walked into an opponent's reach
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        game::StageEntry entry;
        for (const auto& s : stage_list())
            if (s.level.build_index == c.level) entry = s;
        ASSERT_TRUE(entry.bot) << "no stage with a bot at build index " << c.level;
        game::testing::StageGame g(entry);
        game::AutoplayDriver driver({.goal = game::AutoplayGoal::lose}, {{entry.level.kind, entry.bot}}, nullptr);
        g.enter();
        bool failed = false;
        for (int i = 0; i < 60 * 120 && !failed; ++i) {
            driver.before_frame(g.h.engine());
            g.h.run_frames(1);
            failed = g.shown(game::ui_names::FailPanel);
        }
        ASSERT_TRUE(failed) << "the lose bot did not reach the fail panel";
        auto* text = g.find_any("FailText");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->get_component<nf::UiText>()->text, c.line);
    }
}

}  // namespace
}  // namespace app
