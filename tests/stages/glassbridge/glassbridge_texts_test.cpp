// The stage's fixed texts and layout numbers: other tools match on them, so a change
// must be deliberate.

#include <gtest/gtest.h>

#include <string_view>

#include "stages/glassbridge/glassbridge_texts.h"

namespace {

namespace texts = glassbridge::texts;
namespace tuning = glassbridge::tuning;

TEST(GlassTexts, FixedTextsKeepTheirSpelling) {
    struct Case {
        std::string_view actual;
        std::string_view expected;
    } cases[] = {
        {texts::log_calling, "Calling!"},        // the start
        {texts::log_die, "Die"},                 // a breaking pane
        {texts::log_win, "Win"},                 // the final spot
        {texts::tag_break, "break"},             // a pane that breaks
        {texts::tag_untagged, "Untagged"},       // a safe pane, the final spot
        {texts::final_name, "Final"},            // the final spot's name
        {texts::trigger_jump, "Jump"},           // figure triggers
        {texts::trigger_jump_goal, "JumpGoal"},
        {texts::call_jump, "jump"},              // the timed call that opens the jumping
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(GlassTexts, TheLayoutTheJumpsAssume) {
    struct Case {
        float actual, expected;
    } cases[] = {
        {tuning::row_step, 4.0f}, {tuning::column_x, 1.5f}, {tuning::peak_y, 16.26f},
        {tuning::glass_y, 14.4f}, {tuning::platform_y, 15.4f}, {tuning::fail_delay, 3.5f}, {tuning::win_delay, 3.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.actual, c.expected);
}

}  // namespace
