// What a played duel writes, compared with the game's literal names and times: the
// events of a right and a wrong guess, the choice panel's name and its delay, the roll's
// check, the win view's timed call, the guard's animator names and its firing clip's
// events, and the result panels' delays.

#include "tests/stages/dice/dice_test_support.h"

#include "tests/support/level_writes.h"

namespace dice::testing {
namespace {

using game::testing::LevelWrites;
using game::testing::Texts;
using game::testing::Timeline;

TEST(DiceTexts, ARightAndAWrongGuessWriteTheirTexts) {
    struct Case {
        bool right;
        Texts events;
        std::string_view panel;
        double panel_after_check;  // 1.0 s to the win view, then Win(3.0); or Fail(3.5)
    } cases[] = {
        {true, {"Level_7_Start", "Level_7_Win"}, game::ui_names::WinPanel, 4.0},
        {false, {"Level_7_Start", "Level_7_Fail"}, game::ui_names::FailPanel, 3.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.right ? "right card" : "wrong card");
        DiceGame g;
        LevelWrites w(g);
        g.enter();
        g.h.run_frames(1);
        nf::Animator& anim = *g.guard().anim;
        EXPECT_FLOAT_EQ(anim.get_float("Blend"), 1.0f) << "the guard's gun is ready";
        EXPECT_TRUE(game::testing::has_parameter(anim, "Fire", nf::ParamType::trigger));

        // The choice panel, found by its name, comes up a second after the start.
        g.start_level();
        const double t0 = g.now();
        Timeline t;
        while (g.now() < t0 + 1.2) {
            if (g.shown("ChoseType") && !t.first("panel")) t.mark("panel", g.now());
            g.h.run_frames(1);
        }
        t.expect_due("panel", t0 + 1.0);

        ASSERT_TRUE(g.h.tap_button(g.card(c.right)));
        const double tap = g.now() - g.h.frame_time();  // the tap's frame plays the first roll step
        // The check 2.8 s after the tap: on a right guess the win view is called by name
        // a second later; on a wrong one the guard fires at once.
        Texts fired_clip;
        while (g.now() < tap + 2.8 + c.panel_after_check + 0.3) {
            g.h.run_frames(1);
            if (g.manager().gameOver && !t.first("check")) t.mark("check", g.now());
            if (!g.guard().playCam->active_self() && !t.first("fired")) t.mark("fired", g.now());
            if (g.guard().is_invoking("CandyWin")) t.mark("win view waits", g.now());
            if (g.guard().gun->active_self() && fired_clip.empty()) fired_clip = game::testing::clip_events_now(anim);
            if (g.shown(c.panel) && !t.first("result panel")) t.mark("result panel", g.now());
        }
        t.expect_due(c.right ? "check" : "fired", tap + 2.8, 2);
        const auto waits = t.all("win view waits");
        if (c.right) {
            ASSERT_FALSE(waits.empty()) << "no timed call named CandyWin";
            EXPECT_NEAR(waits.back(), tap + 2.8 + 1.0, 2.5 / 60.0) << "it waits a second";
        } else {
            EXPECT_TRUE(waits.empty());
            EXPECT_EQ(fired_clip, (Texts{"TurnOnGun", "Shoot"})) << "the firing clip calls the gun, then the muzzle";
        }
        t.expect_due("result panel", tap + 2.8 + c.panel_after_check, 3);
        EXPECT_EQ(w.events(), c.events);
    }
}

TEST(DiceTexts, TheLampIsStillLitWhenTheCardsComeUp) {
    EXPECT_LT(timing::panel_delay, timing::lamp_seconds);
}

}  // namespace
}  // namespace dice::testing
