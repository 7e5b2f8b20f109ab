// The shell's fixed texts as the game writes and reads them: the stored keys, the level
// events, the result steps' timed-call names, seen from played levels and compared with
// their literal spellings (other tools and saved data depend on them). The other fixed
// texts are seen where their behaviour is tested: the lookup lines in
// remote_lookup_test, the shop's events in shop_test, the scene names in boot_test.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "engine/audio/audio.h"
#include "shell/keys.h"
#include "shell/ui_names.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/level_writes.h"

namespace game {
namespace {

using testing::LevelWrites;
using testing::ShellGame;
using testing::Texts;

// hud() dereferences canvasmanager::Instance, so calling() may be asked only once a scene with the
// HUD is up, here after enter_level.
struct Level : ShellGame {
    bool calling(std::string_view name) { return hud().is_invoking(name); }
};

// Each case plays level 1 in a fresh game, asks the HUD directly for the result, then checks the
// pending call by name, presses the result panel's button and follows the game into the next
// scene.
TEST(ShellTexts, APlayedLevelWritesTheGamesKeysEventsAndTimedCalls) {
    enum class Result { win, fail };
    struct Case {
        const char* what;
        // Only level 1 takes this kind; level 2 keeps the default of test_level_definition.
        stages kind;  // of level 1
        Result result;
        float delay;
        const char* call;  // the timed call's name while the delay runs
        std::string_view button;
        Texts events;
        // Compared as a whole map, so a key written unexpectedly fails the case just as a missing
        // one does.
        std::map<std::string, std::string> stored;
        const char* label;  // the level label in the scene that follows
    } cases[] = {
        {"won, then NEXT", stages::green, Result::win, 3.0f, "Winmethod", ui_names::NextButton,
         {"Level_1_Start", "Level_1_Win", "Level_2_Start"},
         {{"levelshow", "2"}, {"level", "2"}, {"cash", "150"}},
         "LEVEL 2"},
        {"lost, then RETRY", stages::green, Result::fail, 2.0f, "Failmethod", ui_names::RetryButton,
         {"Level_1_Start", "Level_1_Fail", "Level_1_Retry", "Level_1_Start"},
         {},  // a retry stores nothing
         "LEVEL 1"},
        {"a candy level won, then NEXT", stages::candy, Result::win, 1.0f, "Winmethod", ui_names::NextButton,
         {"Level_1_Start", "Level_1_Win", "Level_2_Start"},
         {{"levelshow", "2"}, {"level", "2"}, {"cash", "150"}, {"candy", "1"}},
         "LEVEL 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level g;
        // Made before the level is entered, so that Level_1_Start is among the events it holds.
        // Being declared after the game, it is also destroyed before it.
        LevelWrites w(g);
        register_game_scenes(g.h.engine(), {test_level_definition(1, c.kind), test_level_definition(2)});
        g.enter_level(1);
        EXPECT_EQ(g.hud().levelText->text, "LEVEL 1");
        // Read before the result is asked for, so t0 + delay is the earliest moment the result
        // event may carry.
        const double t0 = g.h.engine().time().time;
        if (c.result == Result::win) g.hud().Win(c.delay);
        else g.hud().Fail(c.delay);
        // The opposite result must not be pending as well, or both would run.
        const char* other = c.result == Result::win ? "Failmethod" : "Winmethod";
        EXPECT_TRUE(g.calling(c.call));
        EXPECT_FALSE(g.calling(other));
        // The two runs straddle the delay: for 3 s the first stops at about 2.9 s, with the call
        // still pending, and the second at about 3.1 s, with it done.
        g.h.run_for(c.delay - 0.1);
        EXPECT_TRUE(g.calling(c.call)) << "still waiting";
        EXPECT_EQ(w.events(), Texts{"Level_1_Start"}) << "nothing before the delay ends";
        g.h.run_for(0.2);
        EXPECT_FALSE(g.calling(c.call)) << "ran once";
        // Stops the case here if the result event is absent, since the next line indexes the
        // second entry.
        ASSERT_EQ(w.events().size(), 2u);
        EXPECT_GE(*w.first_event(w.events()[1]), t0 + c.delay - 1e-6);
        ASSERT_TRUE(g.h.tap_button(c.button)) << c.button;
        // NEXT adds one event and RETRY two, so the wait goes by the case's full count. The extra
        // frame after it lets a surplus event show up as a mismatch.
        ASSERT_TRUE(g.h.run_until([&] { return w.events().size() == c.events.size(); }, 2.0));
        g.h.run_frames(1);
        EXPECT_EQ(w.events(), c.events);
        EXPECT_EQ(w.stored_values(), c.stored);
        EXPECT_EQ(g.hud().levelText->text, c.label);
    }
}

TEST(ShellTexts, ALaunchReadsTheGamesKeys) {
    ShellGame g;
    // Level 3 gives index 2 a plain successor, so following the stored order can be told apart
    // from simply counting up.
    g.register_levels({1, 2, 3});
    // The two level numbers differ on purpose: "level" picks the scene, build index 2, while
    // "levelshow" is only the number on the label, 7.
    g.store().set_int("level", 2);
    g.store().set_int("levelshow", 7);
    g.store().set_int("cash", 480);
    g.store().set_string("config_level_open", "2,1");
    g.store().set_string("morvek_3d_my_hair", "3,1");
    g.store().set_int("morvek_3d_current_hair", 3);
    g.store().set_int("ninefold_muted", 1);
    // Boot -> splash -> Menu -> the saved level.
    g.h.load(0);
    g.h.run_frames(1);
    // Checked while the boot scene has run a single frame, so the stored mute applies before any
    // level is reached.
    EXPECT_TRUE(g.h.engine().audio().muted());
    ASSERT_TRUE(g.h.run_until([&] { return g.h.engine().scenes().active_index() == 2; }, 15.0));
    g.h.run_frames(1);
    EXPECT_EQ(g.hud().levelText->text, "LEVEL 7");
    EXPECT_EQ(g.hud().cashText->text, "480");
    EXPECT_EQ(g.manager().list_lvl_open, (std::vector<int>{2, 1}));
    EXPECT_EQ(g.manager().list_my_hair, (std::vector<int>{3, 1}));
    // Guards the index 3 used on the next line.
    ASSERT_GT(g.manager().list_hair.size(), 3u);
    EXPECT_TRUE(g.manager().list_hair[3]->active_self()) << "the display figure wears the equipped style";
    ASSERT_TRUE(g.h.tap_button(ui_names::ShopButton));
    EXPECT_TRUE(g.shown(ui_names::HairEquipped[3])) << "the shop marks the equipped style";
    EXPECT_FALSE(g.shown(ui_names::HairLock[1])) << "an owned style is unlocked";
    // Style 2 is not in the stored "3,1", so its lock must still show.
    EXPECT_TRUE(g.shown(ui_names::HairLock[2]));
    ASSERT_TRUE(g.h.tap_button(ui_names::ShopBack));
    // From 2 the stored order leads to 1, not to 3.
    g.hud().NextLevel();
    ASSERT_TRUE(g.h.run_until([&] { return g.h.engine().scenes().active_index() == 1; }, 2.0));
}

TEST(ShellTexts, TheShopAndTheMuteControlWriteTheirKeys) {
    ShellGame g;
    LevelWrites w(g);
    g.register_levels();
    // Style 1 costs 2000, so buying it leaves the 500 expected below.
    g.store().set_int("cash", 2500);
    g.enter_level(1);
    ASSERT_TRUE(g.h.tap_button(ui_names::MuteButton));
    ASSERT_TRUE(g.h.tap_button(ui_names::ShopButton));
    // The order matters: the slot chooses what Buy pays for, and Equip is offered only once the
    // style is owned.
    ASSERT_TRUE(g.h.tap_button(ui_names::HairSlot[1]));
    ASSERT_TRUE(g.h.tap_button(ui_names::BuyButton));
    ASSERT_TRUE(g.h.tap_button(ui_names::EquipButton));
    EXPECT_EQ(w.stored_values(), (std::map<std::string, std::string>{{"cash", "500"},
                                                                     {"morvek_3d_my_hair", "1"},
                                                                     {"morvek_3d_current_hair", "1"},
                                                                     {"ninefold_muted", "1"}}));
}

TEST(ShellTexts, TheRemoteLookupLooksOnceASecond) {
    // The fetch ends 2.2 s into the scene without the key: the lookup notices at its
    // third look, 3 s in, and says so.
    ShellGame g;
    g.register_levels();
    g.enter_level(1);
    const double t0 = g.h.clock().now();
    const std::string missing = "[QuenralLib]==>Remote dont have key config_level_open !<==";
    ASSERT_TRUE(g.h.run_until([&] { return g.h.clock().now() - t0 >= 2.2; }, 5.0));
    // The fetch has finished but brings only another key, which is what makes config_level_open
    // count as missing.
    g.manager().apply_remote_fetch({"banner_every"});
    ASSERT_TRUE(g.h.run_until([&] { return g.h.log().contains(missing); }, 5.0));
    // The tolerance is tight enough to reject an answer given at once, at 2.2 s, as well as one a
    // look later, at 4 s.
    EXPECT_NEAR(g.h.clock().now() - t0, 3.0, 0.05);
}

TEST(ShellTexts, OurMuteKeyIsNotOneOfTheGamesKeys) {
    // A set drops repeats, so the sizes agree only if no key occurs twice: five entries with one
    // repeated would leave four.
    std::set<std::string_view> all(keys::all.begin(), keys::all.end());
    EXPECT_EQ(all.size(), keys::all.size()) << "every key distinct";
}

TEST(UiNames, AreDistinct) {
    // One set serves the single names and the arrays alike, so a clash between the two groups is
    // caught too. It matters because find_any returns the first object with a matching name.
    std::set<std::string_view> seen;
    auto add = [&](std::string_view n) { EXPECT_TRUE(seen.insert(n).second) << n; };
    // A new single name is checked only once it is added to this list; the arrays below are walked
    // whole.
    for (auto n : {ui_names::StartButton, ui_names::ShopButton, ui_names::NextButton, ui_names::RetryButton,
                   ui_names::ShopBack, ui_names::HairSlotNone, ui_names::BuyButton, ui_names::GetByAdButton,
                   ui_names::EquipButton, ui_names::MuteButton, ui_names::BannerButton, ui_names::AdInspectorButton,
                   ui_names::WinPanel, ui_names::FailPanel, ui_names::SkinPanel, ui_names::MenuPanel})
        add(n);
    for (auto n : ui_names::HairSlot) add(n);
    for (auto n : ui_names::HairLock) add(n);
    for (auto n : ui_names::HairEquipped) add(n);
}

}  // namespace
}  // namespace game
