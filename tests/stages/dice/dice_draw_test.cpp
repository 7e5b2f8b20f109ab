// The draw at the start: the outcome, the decoy and the side the true picture is on.

#include "tests/stages/dice/dice_test_support.h"

#include <array>
#include <cmath>

namespace dice::testing {
namespace {

TEST_F(Dice, NothingIsDrawnBeforeTheStart) {
    enter();
    // Minus one stands for "not drawn yet" in all three fields; it is not a valid index, so they
    // must not be used to pick a child or a card before the start.
    EXPECT_EQ(guard().result, -1);
    EXPECT_EQ(guard().otherResult, -1);
    EXPECT_EQ(guard().win, -1);
    EXPECT_EQ(shown_child(*guard().FinalOb2), -1) << "the lamp is empty on the menu";
    EXPECT_FALSE(shown(texts::names::choice_panel));
    EXPECT_FLOAT_EQ(guard().anim->get_float(texts::float_blend), timing::guard_ready_blend);
}

TEST_F(Dice, TheStartDrawsOneOutcomeForBothDisplaysAndLaysOutTheCards) {
    enter();
    start_level();
    diceSoilder& g = guard();
    // The range is asserted first because the result is used as an array index below; a bad value
    // ends the test here.
    ASSERT_GE(g.result, 0);
    ASSERT_LT(g.result, 3);
    // This also proves that a single child is on, since the helper gives -2 when it finds two.
    EXPECT_EQ(shown_child(*g.FinalOb), g.result);
    EXPECT_EQ(shown_child(*g.FinalOb2), g.result);
    EXPECT_FALSE(g.FinalOb->active_self()) << "the reveal waits for the roll";
    EXPECT_NE(g.otherResult, g.result);
    // The win field is the index of the button with the true picture, and 1 - win is the other
    // one. With win = 1, button 1 shows the result and button 0 the decoy.
    EXPECT_EQ(g.list_img_btn[static_cast<std::size_t>(g.win)]->sprite(), g.list_sprite[static_cast<std::size_t>(g.result)]);
    EXPECT_EQ(g.list_img_btn[static_cast<std::size_t>(1 - g.win)]->sprite(), g.list_sprite[static_cast<std::size_t>(g.otherResult)]);
    EXPECT_TRUE(g.playCam->active_self());
}

TEST_F(Dice, OverManyStartsEveryDrawIsFair) {
    // Each StartGame of one scene is a fresh draw from the seeded generator; the cards'
    // pictures are checked on every draw.
    enter();
    diceSoilder& g = guard();
    constexpr int starts = 3000;
    std::array<int, 3> outcome{};
    std::array<std::array<int, 3>, 3> decoy{};  // [result][otherResult]
    int true_on_zero = 0;
    for (int i = 0; i < starts; ++i) {
        // The draw is called directly and no frame runs between calls, so timers and tweens do not
        // advance during the loop.
        g.StartGame();
        ++outcome[static_cast<std::size_t>(g.result)];
        ++decoy[static_cast<std::size_t>(g.result)][static_cast<std::size_t>(g.otherResult)];
        true_on_zero += g.win == 0;
        const auto& a = g.list_img_btn[0]->sprite();
        const auto& b = g.list_img_btn[1]->sprite();
        ASSERT_NE(a, b) << "draw " << i << ": both cards show " << a->name;
        ASSERT_EQ(g.list_img_btn[static_cast<std::size_t>(g.win)]->sprite()->name, texts::outcome_names[g.result]);
    }
    // Binomial spreads: a third of 3000 has sd ~26, a half of ~1000 has sd ~16.
    for (int r = 0; r < 3; ++r) {
        // The margin of 100 is nearly four standard deviations, wide enough for chance but not for
        // a lopsided draw.
        EXPECT_NEAR(outcome[static_cast<std::size_t>(r)], starts / 3.0, 100.0) << "outcome " << r;
        EXPECT_EQ(decoy[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)], 0) << "the decoy is never the outcome";
        for (int o = 0; o < 3; ++o)
            if (o != r) {
                // The expected value is half of the count this outcome really got, not a fixed
                // 500, so chance in the first draw does not add to the error of the second. With
                // 1040 draws of an outcome, each decoy should come near 520.
                EXPECT_NEAR(decoy[static_cast<std::size_t>(r)][static_cast<std::size_t>(o)], outcome[static_cast<std::size_t>(r)] / 2.0, 70.0)
                    << "outcome " << r << " decoy " << o;
            }
    }
    // Half of 3000 has a standard deviation of about 27, so 120 is a little over four of them.
    EXPECT_NEAR(true_on_zero, starts / 2.0, 120.0);
}

TEST_F(Dice, TheLampShowsTheOutcomeOnScreenForAMomentThenGoesDark) {
    enter();
    start_level();
    const double t0 = now();
    game::testing::Timeline t;
    const glm::vec2 screen = h.engine().input().screen_size();
    bool on_screen = false;
    // The loop runs half a second past the lamp's time so that a late switch-off is still seen and
    // measured.
    while (now() < t0 + timing::lamp_seconds + 0.5) {
        if (!t.first("dark") && !guard().FinalOb2->active_in_hierarchy()) t.mark("dark", now());
        if (!t.first("panel") && shown(texts::names::choice_panel)) t.mark("panel", now());
        if (guard().FinalOb2->active_in_hierarchy()) {
            const auto* cam = nf::Camera::main(h.engine());
            // The result doubles as the child index of the lit model, so it must be drawn before
            // this line runs.
            const nf::GameObject* model = guard().FinalOb2->child(static_cast<std::size_t>(guard().result));
            const auto p = cam->world_to_screen(model->transform().position(), screen);
            // One frame with the model inside the screen is enough. The projection may give no
            // point, so it is tested before its coordinates are read.
            on_screen = on_screen || (p && p->x > 0 && p->y > 0 && p->x < screen.x && p->y < screen.y);
        }
        // The frame runs last, so the first pass looks at the state right after the start.
        h.run_frames(1);
    }
    EXPECT_TRUE(on_screen) << "the lit outcome is in the play camera's view";
    t.expect_due("panel", t0 + timing::panel_delay);
    t.expect_due("dark", t0 + timing::lamp_seconds, 2);
}

}  // namespace
}  // namespace dice::testing
