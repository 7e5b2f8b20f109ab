// The shell's fixed texts: keys, log lines, event names and labels other tools match on.

#include <gtest/gtest.h>

#include <set>

#include "shell/keys.h"
#include "shell/texts.h"
#include "shell/ui_names.h"

namespace game {
namespace {

// Each row sets a constant beside a literal copy of its text, so editing a constant fails here
// until its row is edited too. For a storage key that matters: a value saved under the old text is
// not found under a new one.
TEST(ShellTexts, ArePinned) {
    struct Case {
        std::string_view value;
        std::string_view expected;
    } cases[] = {
        // storage keys
        {keys::level, "level"},
        {keys::levelshow, "levelshow"},
        {keys::cash, "cash"},
        {keys::candy, "candy"},
        {keys::config_level_open, "config_level_open"},
        {keys::current_hair, "morvek_3d_current_hair"},
        {keys::my_hair, "morvek_3d_my_hair"},
        {keys::muted, "ninefold_muted"},
        // scenes and timed calls
        {texts::scene_menu, "Menu"},
        {texts::scene_consent, "GoogleUmpScene"},
        {texts::call_win, "Winmethod"},
        {texts::call_fail, "Failmethod"},
        // labels
        {texts::level_label, "LEVEL "},
        {texts::creating, "CREATING..."},
        // analytics
        {texts::event_level_prefix, "Level_"},
        {texts::event_start_suffix, "_Start"},
        {texts::event_win_suffix, "_Win"},
        {texts::event_fail_suffix, "_Fail"},
        {texts::event_retry_suffix, "_Retry"},
        {texts::event_buy_item, "Buy_Item"},
        {texts::event_reward_item, "Reward_Item"},
        {texts::param_item, "item"},
        {texts::param_status, "status"},
        {texts::status_fail, "Fail"},
        {texts::status_success, "Success"},
        // remote lookup lines, typos and all
        {texts::remote_timeout, "[QuenralLib]==>Fetch data {} fail, becuz time out! Check your network please!<=="},
        {texts::remote_missing_key, "[QuenralLib]==>Remote dont have key {} !<=="},
    };
    // The views compare by characters, not by address. EXPECT lets the loop go on after a
    // mismatch, so one run reports every changed text.
    for (const Case& c : cases) EXPECT_EQ(c.value, c.expected);
    // Exact comparison is fine, as whole numbers this small have exact doubles. The limit below is
    // 360 of these intervals.
    EXPECT_EQ(texts::remote_poll_ms, 1000.0);
    EXPECT_EQ(texts::remote_limit_ms, 360000.0);
}

TEST(ShellTexts, OurMuteKeyIsNotOneOfTheGamesKeys) {
    // The set drops repeats, so two equal keys would leave it one short of the list. Only keys
    // listed in keys::all are compared.
    std::set<std::string_view> all(keys::all.begin(), keys::all.end());
    EXPECT_EQ(all.size(), keys::all.size()) << "every key distinct";
}

// The fixture's find_any returns the first object with a matching name, so a shared name could
// make a test look at the wrong object.
TEST(UiNames, AreDistinct) {
    std::set<std::string_view> seen;
    // insert gives false in second when the name is already there, and the failure prints that
    // name.
    auto add = [&](std::string_view n) { EXPECT_TRUE(seen.insert(n).second) << n; };
    for (auto n : {ui_names::StartButton, ui_names::ShopButton, ui_names::NextButton, ui_names::RetryButton,
                   ui_names::ShopBack, ui_names::HairSlotNone, ui_names::BuyButton, ui_names::GetByAdButton,
                   ui_names::EquipButton, ui_names::MuteButton, ui_names::BannerButton, ui_names::AdInspectorButton,
                   ui_names::WinPanel, ui_names::FailPanel, ui_names::SkinPanel, ui_names::MenuPanel})
        add(n);
    // The slot names go into the same set, so they must differ from the single names above as well
    // as from each other.
    for (auto n : ui_names::HairSlot) add(n);
    for (auto n : ui_names::HairLock) add(n);
    for (auto n : ui_names::HairEquipped) add(n);
}

}  // namespace
}  // namespace game
