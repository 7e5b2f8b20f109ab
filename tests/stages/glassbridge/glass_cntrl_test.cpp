// The path display on the real level: one safe pane a row, drawn anew at every level
// start, flashed green row after row at half a second a row; the jumping opens 0.5 s in.

#include "tests/stages/glassbridge/glassbridge_test_support.h"

#include <set>

#include "tests/support/timeline.h"

namespace glassbridge::testing {
namespace {

// The wait of two seconds outlasts the delay after which a started level opens the jumping, so a
// bridge that opened or drew its path without the start would be caught here.
TEST_F(Glass, BeforeTheStartEveryPaneBreaks) {
    enter();
    h.run_for(2.0);
    for (int r = 0; r < rows(); ++r)
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(pane(r, i).compare_tag(texts::tag_break)) << r << "," << i;
    EXPECT_FALSE(bridge().startGame);
}

TEST(GlassPath, EveryRowHasExactlyOneSafePaneDrawnAnewEachStart) {
    std::set<std::vector<int>> paths;
    int right = 0, panes = 0;
    // Fixed seeds make the draws repeatable, and each seed gets a game of its own so that no state
    // carries over.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        nf::HarnessOptions o;
        o.seed = seed;
        GlassGame g(std::move(o));
        g.enter();
        g.start_and_watch();
        std::vector<int> path;
        for (int r = 0; r < g.rows(); ++r) {
            EXPECT_NE(g.is_safe(r, 0), g.is_safe(r, 1)) << "seed " << seed << " row " << r;
            EXPECT_TRUE(g.pane(r, 1 - g.safe_pane(r)).compare_tag(texts::tag_break));
            path.push_back(g.safe_pane(r));
            right += g.safe_pane(r);
            ++panes;
        }
        paths.insert(path);
        EXPECT_TRUE(g.h.log().contains(texts::log_calling));
    }
    // Six seeds must give at least five different paths, which leaves room for one chance repeat.
    EXPECT_GT(paths.size(), 4u) << "the path is drawn for each level start";
    // Despite its name, panes counts rows, one per safe pane. With 8 rows it would reach 48, and
    // right would have to lie from 13 to 35, so a draw that leans heavily to one side fails.
    EXPECT_GT(right, panes / 4);
    EXPECT_LT(right, panes * 3 / 4);
}

TEST_F(Glass, TheSafePanesFlashGreenRowAfterRow) {
    enter();
    std::vector<glm::vec4> own;
    // Pane 0 stands for both panes of its row, so the two must share a colour before the start.
    for (int r = 0; r < rows(); ++r) own.push_back(color(r, 0));
    start_level();
    const double t0 = now() - h.frame_time();  // StartGame ran in the start control's frame
    game::testing::Timeline t;
    auto same = [](glm::vec4 a, glm::vec4 b) { return glm::length(a - b) < 1e-4f; };
    while (now() < t0 + 0.5 * rows() + 1.0) {
        h.run_frames(1);
        for (int r = 0; r < rows(); ++r) {
            const int s = safe_pane(r);
            // A row's tag changes only when the display reaches it. Until then safe_pane() falls
            // back to 0, which says nothing about the path, so the row is skipped.
            if (!is_safe(r, s)) continue;
            const glm::vec4 c = color(r, s);
            if (same(c, tuning::flash_green)) t.mark("green" + std::to_string(r), now());
            // The pane also has its own colour before it flashes, so the return counts only once
            // green has been seen.
            if (t.first("green" + std::to_string(r)) && same(c, own[r])) t.mark("back" + std::to_string(r), now());
            EXPECT_TRUE(same(color(r, 1 - s), own[r])) << "the breaking pane never lights up";
        }
    }
    for (int r = 0; r < rows(); ++r) {
        // Row 3, for example, begins 1.5 s after t0, and both of its due times count from there.
        t.expect_due("green" + std::to_string(r), t0 + 0.5 * r + tuning::flash_in, 2);
        t.expect_due("back" + std::to_string(r), t0 + 0.5 * r + tuning::flash_hold + tuning::flash_out, 2);
    }
}

TEST_F(Glass, JumpsOpenHalfASecondAfterTheStartWhileThePathStillFlashes) {
    enter();
    start_level();
    const double t0 = now() - h.frame_time();
    // The tap itself must succeed, which shows that the figure refused the jump and not that the
    // control was absent.
    ASSERT_TRUE(jump(true));
    EXPECT_FALSE(me().canJump) << "too early: ignored";
    EXPECT_EQ(at().z, 0.0f);
    run_to(t0 + tuning::open_delay + 0.05);
    EXPECT_TRUE(bridge().startGame);
    const bool far_rows_unshown = pane(rows() - 1, 0).compare_tag(texts::tag_break) && pane(rows() - 1, 1).compare_tag(texts::tag_break);
    EXPECT_TRUE(far_rows_unshown) << "the far rows are still to come";
    // Row 0 is drawn by now, so safe_pane(0) can be relied on.
    ASSERT_TRUE(jump(safe_pane(0) == 1));
    // canJump is true while a jump is under way and false again after the landing.
    EXPECT_TRUE(me().canJump) << "accepted";
    h.run_for(tuning::jump_time + 0.1);
    EXPECT_FALSE(me().canJump);
    EXPECT_NEAR(at().z, tuning::row_step, 1e-4f);
    EXPECT_NEAR(at().y, tuning::glass_y, 1e-4f);
    EXPECT_NEAR(at().x, safe_pane(0) == 1 ? tuning::column_x : -tuning::column_x, 1e-4f);
    EXPECT_FALSE(me().isDead);
}

}  // namespace
}  // namespace glassbridge::testing
