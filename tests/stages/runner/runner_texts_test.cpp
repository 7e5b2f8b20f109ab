// The runner's fixed texts: tags, storage keys and the map's member, as bots, tests,
// stored data and level map files spell them.

#include "stages/runner/runner_texts.h"

#include <gtest/gtest.h>

namespace runner::testing {
namespace {

namespace texts = runner::texts;

TEST(RunnerTexts, FixedSpellings) {
    struct Case {
        std::string_view text, expected;
    } cases[] = {
        {texts::tag_obstacle, "Obstacle"},
        {texts::tag_thorn, "Thorn"},
        {texts::tag_saw, "Saw"},
        {texts::tag_finish, "Finish"},
        {texts::game_name, "Trovask_"},
        {texts::current_level, "Current_Level"},
        {texts::check_ver, "check_ver_2"},
        {texts::total_coin, "Trovask_total_coin"},
        {texts::current_car, "Trovask_current_car"},
        {texts::map_member, "dataMap"},
        {texts::fail_line_hazard, "YOU HIT A HAZARD!"},
        {texts::bool_moving, "moving"},
        {texts::trigger_die, "die"},
        {texts::trigger_win, "win"},
        {texts::empty_track_head, "0,0,0,0,0,"},
        {texts::empty_track_tail, "0,0,0,0,0"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace runner::testing
