// The boss stage's fixed texts and numbers: other tools match on these, so a change must
// be deliberate.

#include <gtest/gtest.h>

#include <string_view>

#include "stages/boss/boss_texts.h"

namespace {

TEST(BossTexts, FixedTextsKeepTheirSpelling) {
    struct Case {
        std::string_view actual;
        std::string_view expected;
    } cases[] = {
        {boss::texts::bool_swing, "isBongChay"},      // the bat swing
        {boss::texts::names::hit_panel, "ChoseHit"},  // the hit control panel
        {boss::texts::names::hp_bar, "HPBoss"},
        {boss::texts::names::player_win, "PlayerWin"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(BossTexts, TheBossHomeAndTheHitTimes) {
    namespace timing = boss::timing;
    EXPECT_EQ(timing::home, glm::vec3(0.0f, 2.11f, 3.0f));
    EXPECT_EQ(timing::facing, glm::vec3(0.0f, 180.0f, 0.0f));
    EXPECT_FLOAT_EQ(timing::win_delay, 2.0f);
    EXPECT_DOUBLE_EQ(timing::victory_wait + timing::win_delay, 2.5);
    EXPECT_GT(timing::swing_seconds, timing::hit_lock) << "a tap after the lock still finds the marker frozen";
}

}  // namespace
