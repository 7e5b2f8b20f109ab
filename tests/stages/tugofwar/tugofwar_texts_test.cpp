// The stage's fixed texts: the log, the tags and the triggers are matched elsewhere, so
// a change must be deliberate.

#include <gtest/gtest.h>

#include <string_view>

#include "stages/tugofwar/tugofwar_texts.h"

namespace {

namespace texts = tugofwar::texts;
namespace tuning = tugofwar::tuning;

TEST(TugTexts, FixedTextsKeepTheirSpelling) {
    struct Case {
        std::string_view actual;
        std::string_view expected;
    } cases[] = {
        {texts::log_loose, "Loose"},          // the player's team reached the gap
        {texts::log_win, "Win"},              // an opponent reached the gap
        {texts::tag_player, "Player"},        // the player's team
        {texts::tag_enemy, "enemy"},          // the opponents
        {texts::trigger_pull, "Pull"},        // both teams at the start
        {texts::trigger_victory, "Victory"},  // the winners
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(TugTexts, TheMatchNumbers) {
    EXPECT_FLOAT_EQ(tuning::pull_speed, 5.0f);
    EXPECT_FLOAT_EQ(tuning::drift_speed, 0.5f);
    EXPECT_FLOAT_EQ(tuning::result_push, 200.0f);
    EXPECT_FLOAT_EQ(tuning::result_delay, 2.0f);
}

}  // namespace
