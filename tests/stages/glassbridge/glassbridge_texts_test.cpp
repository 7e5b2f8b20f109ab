// What a played bridge writes, compared with the game's literal texts and numbers: the
// log lines and events of a crossing and of a fall, the panes' tags, the final spot's
// name, the jump's timed call and triggers, the layout the jumps follow and the result
// panels' delays.

#include "tests/stages/glassbridge/glassbridge_test_support.h"

#include <algorithm>

#include "shell/ui_names.h"
#include "tests/support/level_writes.h"
#include "tests/support/timeline.h"

namespace glassbridge::testing {
namespace {

using game::testing::LevelWrites;
using game::testing::Texts;
using game::testing::TextSet;

TEST(GlassTexts, ACrossingAndAFallWriteTheirTexts) {
    struct Case {
        bool cross;  // every jump onto the safe pane, or the first onto the breaking one
        TextSet lines;
        Texts events;
        std::string_view panel;
        double panel_delay;
    } cases[] = {
        {true, {"Calling!", "Win"}, {"Level_4_Start", "Level_4_Win"}, game::ui_names::WinPanel, 3.0},
        {false, {"Calling!", "Die"}, {"Level_4_Start", "Level_4_Fail"}, game::ui_names::FailPanel, 3.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cross ? "crossing" : "falling");
        GlassGame g;
        LevelWrites w(g);
        g.enter();
        for (int r = 0; r < g.rows(); ++r)
            for (int i = 0; i < 2; ++i) EXPECT_TRUE(g.pane(r, i).compare_tag("break")) << "before the start";
        nf::GameObject* final_spot = g.find_any("Final");
        ASSERT_NE(final_spot, nullptr);
        EXPECT_TRUE(final_spot->compare_tag("Untagged"));
        ASSERT_NE(g.me().anim.get(), nullptr);
        EXPECT_TRUE(game::testing::has_parameter(*g.me().anim, "Jump", nf::ParamType::trigger));
        EXPECT_TRUE(game::testing::has_parameter(*g.me().anim, "JumpGoal", nf::ParamType::trigger));

        // The start: the line, and the jumping opened by a timed call half a second on.
        g.start_level();
        const double t0 = g.now();
        EXPECT_EQ(w.logged_of({"Calling!"}), TextSet{"Calling!"});
        EXPECT_TRUE(g.bridge().is_invoking("jump"));
        g.run_to(t0 + 0.45);
        EXPECT_TRUE(g.bridge().is_invoking("jump"));
        EXPECT_FALSE(g.me().canJump);
        g.run_to(t0 + 0.5 + 1.0 / 60.0);
        EXPECT_FALSE(g.bridge().is_invoking("jump"));
        g.h.run_for(0.5 * g.rows());
        for (int r = 0; r < g.rows(); ++r)
            EXPECT_NE(g.pane(r, 0).compare_tag("Untagged"), g.pane(r, 1).compare_tag("Untagged"))
                << "row " << r << ": one safe pane";

        // Each jump: 4 on in Z, up to 16.26, down onto the glass at 14.4, over to ±1.5.
        const float start_z = g.at().z;
        const int jumps = c.cross ? g.rows() : 1;
        for (int r = 0; r < jumps; ++r) {
            const bool right = c.cross ? g.safe_pane(r) == 1 : g.safe_pane(r) == 0;
            ASSERT_TRUE(g.jump(right));
            float peak = g.at().y;
            for (int f = 0; f < 66 && !g.me().isDead; ++f) {
                g.h.run_frames(1);
                peak = std::max(peak, g.at().y);
            }
            if (g.me().isDead) break;
            EXPECT_NEAR(peak, 16.26f, 0.01f) << "row " << r;
            EXPECT_NEAR(g.at().y, 14.4f, 1e-3f) << "row " << r;
            EXPECT_NEAR(g.at().x, right ? 1.5f : -1.5f, 1e-3f) << "row " << r;
            EXPECT_NEAR(g.at().z, start_z + 4.0f * static_cast<float>(r + 1), 1e-3f) << "row " << r;
        }
        if (c.cross) {
            ASSERT_TRUE(g.jump(false));  // onto the final spot, then on to the platform by itself
            ASSERT_TRUE(g.h.run_until([&] { return g.me().gameOver; }, 1.5));
            g.h.run_for(1.2);
            EXPECT_NEAR(g.at().y, 15.4f, 1e-3f) << "on the far platform";
            EXPECT_NEAR(g.at().x, 0.0f, 1e-3f);
        } else {
            ASSERT_TRUE(g.h.run_until([&] { return g.me().isDead; }, 1.5));
        }
        EXPECT_EQ(w.logged_of({"Calling!", "Die", "Win"}), c.lines);
        const auto ended = w.first_line(c.cross ? "Win" : "Die");
        ASSERT_TRUE(ended.has_value());

        game::testing::Timeline t;
        while (g.now() < *ended + c.panel_delay + 0.5) {
            if (g.shown(c.panel) && !t.first("panel")) t.mark("panel", g.now());
            g.h.run_frames(1);
        }
        t.expect_due("panel", *ended + c.panel_delay);
        EXPECT_EQ(w.events(), c.events);
    }
}

}  // namespace
}  // namespace glassbridge::testing
