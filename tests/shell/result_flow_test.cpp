// The level result flow: first launch labels, win -> next saving progress, the next-level
// rule, retry, and the timed result panels.

#include "tests/shell/shell_test_support.h"

#include "shell/keys.h"
#include "shell/ui_names.h"

namespace game {
namespace {

using testing::ShellTest;

class ResultFlow : public ShellTest {};

TEST_F(ResultFlow, FirstLaunchShowsLevelOneAndNoCash) {
    register_levels();
    // Boot -> splash (1 s) -> Menu -> no app-open ad: the bar's 10 s, then the saved level.
    h.load(0);
    ASSERT_TRUE(h.run_until([&] { return h.engine().scenes().active_index() == 1; }, 15.0));
    h.run_frames(1);
    EXPECT_EQ(hud().levelText->text, "LEVEL 1");
    EXPECT_EQ(hud().cashText->text, "0");
    EXPECT_EQ(hud().cashText2->text, "0");
    EXPECT_EQ(event_names(), std::vector<std::string>{"Level_1_Start"});
}

TEST_F(ResultFlow, WinThenNextSavesProgressAndLoadsTheNextLevel) {
    register_levels({1, 2});
    enter_level(1);
    hud().Win(3.0f);
    h.run_for(3.1);
    ASSERT_TRUE(shown(ui_names::WinPanel));
    // The panel promises what NEXT pays.
    auto* reward = find_any("RewardText");
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->get_component<nf::UiText>()->text, "+150");
    ASSERT_TRUE(h.tap_button(ui_names::NextButton));
    // No interstitial: the routine goes on at its first check and the load happens at the
    // end of that frame.
    ASSERT_TRUE(h.run_until([&] { return h.engine().scenes().active_index() == 2; }, 1.0));
    EXPECT_EQ(store().get_int(keys::levelshow, -7), 2);
    EXPECT_EQ(store().get_int(keys::level, -7), 2);
    EXPECT_EQ(store().get_int(keys::cash, -7), 150);
    h.run_frames(1);
    EXPECT_EQ(hud().levelText->text, "LEVEL 2");
    EXPECT_EQ(hud().cashText->text, "150");
    EXPECT_EQ(event_names(), (std::vector<std::string>{"Level_1_Start", "Level_1_Win", "Level_2_Start"}));
}

TEST_F(ResultFlow, OnlyLevelOneBuiltWrapsToItself) {
    register_levels({1});
    enter_level(1);
    EXPECT_EQ(manager().list_lvl_open, std::vector<int>{1});
    hud().NextLevel();
    h.run_frames(3);
    EXPECT_EQ(store().get_int(keys::level, -7), 1);
    EXPECT_EQ(store().get_int(keys::levelshow, -7), 2);
    EXPECT_EQ(h.engine().scenes().active_index(), 1);
}

TEST_F(ResultFlow, EveryNextLevelCallPaysAgain) {
    register_levels({1, 2});
    enter_level(1);
    // Two presses in the same frame: each runs the whole step (no in-progress flag).
    hud().NextLevel();
    hud().NextLevel();
    h.run_frames(2);
    EXPECT_EQ(store().get_int(keys::cash, -7), 300);
    EXPECT_EQ(store().get_int(keys::levelshow, -7), 3);
}

TEST(NextLevelRule, FollowsTheOpenList) {
    struct Case {
        std::vector<int> list;
        int current;
        int next;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 4},  // default order: the next entry
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, 1},  // last level wraps to 1
        {{9, 1, 5}, 1, 5},                    // 1 < 5: the entry after 1
        {{9, 1, 5}, 5, 1},                    // 5 is not below the last entry: 1
        {{9, 1, 5}, 9, 1},                    // 9 > 5: the number 1, not the first entry
        {{9, 1, 5}, 2, 9},                    // 2 < 5 but not in the list: the first entry
        {{3}, 1, 3},                          // one entry above c: that entry
        {{3}, 3, 1},                          // one entry equal to c: 1
        {{2, 2, 5}, 2, 2},                    // first occurrence decides
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvasmanager::next_level(c.list, c.current), c.next) << "from " << c.current;
}

TEST_F(ResultFlow, WinShowsPanelAfterDelayAndGlowOneAndAHalfSecondsLater) {
    register_levels();
    enter_level(1);
    const double t0 = h.engine().time().time;
    hud().Win(3.0f);
    struct Step {
        double at;     // seconds after the call
        bool panel;    // win panel shown
        bool glow;     // glow shown
        bool gameplay; // gameplay panel shown
    } steps[] = {
        {2.9, false, false, true},  // just before the delay
        {3.1, true, false, false},  // panel up, glow waits
        {4.4, true, false, false},  // still no glow
        {4.6, true, true, false},   // glow 1.5 s after the panel
    };
    for (const Step& s : steps) {
        h.run_until([&] { return h.engine().time().time - t0 >= s.at; }, 10.0);
        EXPECT_EQ(shown(ui_names::WinPanel), s.panel) << "at " << s.at;
        EXPECT_EQ(shown(ui_names::GlowWin), s.glow) << "at " << s.at;
        EXPECT_EQ(shown(ui_names::GameplayPanel), s.gameplay) << "at " << s.at;
    }
    EXPECT_EQ(event_names(), (std::vector<std::string>{"Level_1_Start", "Level_1_Win"}));
}

TEST_F(ResultFlow, FailShowsFailPanelAndEvent) {
    register_levels();
    enter_level(1);
    auto* fail_object = h.engine().create_object("FailMarker");
    fail_object->set_active(false);
    manager().FailObject = fail_object;
    hud().Fail(2.0f);
    h.run_for(1.9);
    EXPECT_FALSE(shown(ui_names::FailPanel));
    h.run_for(0.2);
    EXPECT_TRUE(shown(ui_names::FailPanel));
    EXPECT_FALSE(shown(ui_names::GameplayPanel));
    EXPECT_TRUE(fail_object->active_self());
    EXPECT_EQ(event_names().back(), "Level_1_Fail");
}

TEST_F(ResultFlow, RetryChangesNothingStoredAndSendsItsEventAfterTheLoadRequest) {
    register_levels({1, 2});
    store().set_int(keys::levelshow, 4);
    store().set_int(keys::level, 2);
    store().set_int(keys::cash, 700);
    enter_level(2);
    hud().Fail(0.5f);
    h.run_for(0.6);
    const auto before = store().entries();
    ASSERT_TRUE(h.tap_button(ui_names::RetryButton));
    h.run_frames(2);
    EXPECT_EQ(h.engine().scenes().active_index(), 2);
    ASSERT_GE(events.size(), 3u);
    const testing::RecordedEvent& retry = events[2];
    EXPECT_EQ(retry.name, "Level_2_Retry");
    EXPECT_TRUE(retry.load_pending) << "the retry event goes out after the reload was asked for";
    EXPECT_EQ(store().get_int(keys::levelshow, -7), 4);
    EXPECT_EQ(store().get_int(keys::level, -7), 2);
    EXPECT_EQ(store().get_int(keys::cash, -7), 700);
    // The whole table is unchanged (nothing new written either).
    const auto after = store().entries();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].value, before[i].value) << after[i].key;
    }
}

TEST_F(ResultFlow, CandyLevelCountsOnNextButNotOnRetry) {
    register_game_scenes(h.engine(), {test_level_definition(1, stages::candy), test_level_definition(2)});
    enter_level(1);
    hud().RetryLevel();
    h.run_frames(3);
    EXPECT_EQ(store().get_int(keys::candy, -7), -7);
    hud().NextLevel();
    h.run_frames(2);
    EXPECT_EQ(store().get_int(keys::candy, -7), 1);
}

TEST_F(ResultFlow, NextLevelResetsTimeScale) {
    register_levels();
    enter_level(1);
    h.engine().time().time_scale = 0.25;
    hud().NextLevel();
    EXPECT_EQ(h.engine().time().time_scale, 1.0);
}

TEST_F(ResultFlow, StartControlStartsTheLevelAndClearsTheMenu) {
    register_levels();
    enter_level(1);
    EXPECT_FALSE(manager().startLevel);
    ASSERT_TRUE(h.tap_button(ui_names::StartButton));
    EXPECT_TRUE(manager().startLevel);
    EXPECT_FALSE(shown(ui_names::MenuPanel));
    EXPECT_FALSE(shown(ui_names::StartButton));
    EXPECT_TRUE(shown(ui_names::GameplayPanel));
}

}  // namespace
}  // namespace game
