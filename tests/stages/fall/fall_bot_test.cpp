// The stage's --autoplay bot on the real level, driven through the shell's autoplay
// driver as the app drives it: it wins every course through the stage's own win panel
// and its next control, and the lose bot loses.

#include "tests/stages/fall/fall_test_support.h"

#include "shell/keys.h"
#include "stages/fall/fall_bot.h"

namespace fall::testing {
namespace {

TEST(FallBot, WinsEveryCourseThroughTheStagesOwnPanel) {
    // The blocks slide on the game clock: a later start meets them at other moments.
    for (int course = 0; course < timing::course_count; ++course)
        for (double think : {0.6, 0.93, 1.31}) {
            FallGame g;
            g.kv().set_int(texts::key_level_fall, course);
            const auto r = g.play_with_bot({.goal = game::AutoplayGoal::win, .seconds = 90, .think_seconds = think});
            ASSERT_TRUE(r) << "course " << course << " start after " << think << " s: no result in 90 s";
            EXPECT_TRUE(r->win) << "course " << course << " start after " << think << " s";
            EXPECT_EQ(r->cash, 150) << "course " << course;
            EXPECT_EQ(g.kv().get_int(texts::key_level_fall, -1), (course + 1) % timing::course_count);
            EXPECT_EQ(g.event_count("Level_5_Fail"), 0u) << "course " << course;
            EXPECT_EQ(g.event_count("Level_5_Win"), 1u) << "course " << course << ": its win in the funnel, once";
        }
}

TEST(FallBot, TheLoseBotNeverBrakesAndLoses) {
    for (int course : {0, 3}) {
        FallGame g;
        g.kv().set_int(texts::key_level_fall, course);
        const auto r = g.play_with_bot({.goal = game::AutoplayGoal::lose, .seconds = 60});
        ASSERT_TRUE(r) << course;
        EXPECT_FALSE(r->win) << course;
        EXPECT_EQ(g.event_count("Level_5_Fail"), 1u) << course;
        EXPECT_EQ(g.kv().get_int(texts::key_level_fall, -1), course) << "a loss keeps the course";
        EXPECT_EQ(g.store().get_int(game::keys::cash, 0), 0);
    }
}

TEST(FallBot, ActsOnlyThroughTheTouch) {
    FallGame g;
    g.enter();
    g.start_level();
    g.release();
    g.h.run_frames(1);
    auto bot = make_bot(game::AutoplayGoal::win);
    bot->on_level_start(g.h.engine());
    const glm::vec3 at = g.me().transform().position();
    const float drag = g.body().drag;
    // Right under the start the way is clear: a player lets go and so does the bot.
    bot->tick(g.h.engine());
    EXPECT_EQ(g.me().transform().position(), at);
    EXPECT_FLOAT_EQ(g.body().drag, drag);
    EXPECT_FALSE(g.h.engine().input().pointer_held());
    // Just above the goal it puts the finger down; the frame makes a brake of it.
    g.place_sticks(g.y_of("Goal") + 2.3f);
    g.h.run_frames(1);
    bot->tick(g.h.engine());
    EXPECT_FALSE(g.h.engine().input().pointer_held()) << "queued, not yet applied";
    g.h.run_frames(1);
    EXPECT_TRUE(g.h.engine().input().pointer_held());
    EXPECT_FLOAT_EQ(g.body().drag, timing::brake_drag);
}

}  // namespace
}  // namespace fall::testing
