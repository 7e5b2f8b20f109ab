// The dice stage's fixed texts and timings: other tools match on these, so a change must
// be deliberate.

#include <gtest/gtest.h>

#include <string_view>

#include "stages/dice/dice_texts.h"

namespace {

namespace texts = dice::texts;
namespace timing = dice::timing;

TEST(DiceTexts, FixedTextsKeepTheirSpelling) {
    struct Case {
        std::string_view actual;
        std::string_view expected;
    } cases[] = {
        {texts::float_blend, "Blend"},             // the guard's readiness
        {texts::trigger_fire, "Fire"},             // the guard fires
        {texts::event_turn_on_gun, "TurnOnGun"},   // the firing clip's events
        {texts::event_shoot, "Shoot"},
        {texts::call_win, "CandyWin"},             // the win view's timed call
        {texts::names::choice_panel, "ChoseType"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(DiceTexts, TheRollStepsAddUpToTheCheck) {
    // Rise 1.0 s, settle 0.8 s, reveal 1.0 s: the check 2.8 s after the tap; the win
    // panel 1.0 + 3.0 s after it.
    EXPECT_DOUBLE_EQ(timing::check_at, 2.8);
    EXPECT_DOUBLE_EQ(timing::win_view_delay + timing::win_delay, 4.0);
    EXPECT_FLOAT_EQ(timing::fail_delay, 3.5f);
    EXPECT_LT(timing::panel_delay, timing::lamp_seconds) << "the lamp is still lit when the cards come up";
}

}  // namespace
