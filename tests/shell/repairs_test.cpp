// Damaged or foreign stored data: the shell keeps what is good, says what it dropped, and
// never leaves the player stuck.

#include "tests/shell/shell_test_support.h"

#include "shell/comma_list.h"
#include "shell/keys.h"
#include "shell/levelloader.h"
#include "shell/open_levels.h"
#include "shell/ui_names.h"

namespace game {
namespace {

using testing::ShellGame;
using testing::ShellTest;

TEST(CommaList, KeepsGoodPiecesInOrderAndNamesTheBadOnes) {
    struct Case {
        const char* text;
        std::vector<int> values;
        std::vector<std::string> bad;
    } cases[] = {
        {"", {}, {}},                             // empty text: empty list, nothing bad
        {"1,2,3", {1, 2, 3}, {}},                 // the stored format
        {"9,1,5", {9, 1, 5}, {}},                 // order kept
        {"1,a,3", {1, 3}, {"a"}},                 // a letter
        {"1,,3", {1, 3}, {""}},                   // empty piece
        {"1,2,", {1, 2}, {""}},                   // trailing separator
        {",", {}, {"", ""}},                      // nothing but separators
        {"4x,5", {5}, {"4x"}},                    // a number with a tail
        {" 2,3", {3}, {" 2"}},                    // spaces are not part of the format
        {"-1,7", {-1, 7}, {}},                    // a sign is a number (the caller decides)
        {"99999999999,1", {1}, {"99999999999"}},  // beyond 32 bits
    };
    for (const Case& c : cases) {
        CommaList got = parse_comma_list(c.text);
        EXPECT_EQ(got.values, c.values) << '"' << c.text << '"';
        EXPECT_EQ(got.bad, c.bad) << '"' << c.text << '"';
    }
    EXPECT_EQ(join_comma_list({0, 4, 2}), "0,4,2");
    EXPECT_EQ(join_comma_list({}), "");
}

class Repairs : public ShellTest {};

TEST_F(Repairs, StoredOpenLevelListKeepsItsGoodLevels) {
    struct Case {
        const char* stored;
        std::vector<int> open;
        std::vector<std::string> errors;  // exact error lines, in order
    } cases[] = {
        // Well-formed: taken as it is.
        {"2,1", {2, 1}, {}},
        // A letter: dropped and named.
        {"2,x,1", {2, 1}, {"Ignoring \"x\" in the stored list config_level_open: not a number"}},
        // ",," and a trailing ",": the empty pieces are dropped.
        {"1,,2,", {1, 2},
         {"Ignoring \"\" in the stored list config_level_open: not a number",
          "Ignoring \"\" in the stored list config_level_open: not a number"}},
        // A build index that is not a level (7 is not built; 3 is the Menu scene here).
        {"7,2,3", {2},
         {"Ignoring level 7 in config_level_open: that build index is not a level of this build",
          "Ignoring level 3 in config_level_open: that build index is not a level of this build"}},
        // Nothing usable: the default order, cut to the built levels.
        {"x,9", {1, 2},
         {"Ignoring \"x\" in the stored list config_level_open: not a number",
          "Ignoring level 9 in config_level_open: that build index is not a level of this build",
          "The open-level list config_level_open holds no usable level; using the default order"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ShellGame g;
        g.register_levels({1, 2});
        g.store().set_string(keys::config_level_open, c.stored);
        g.h.log().clear_capture();
        g.enter_level(1);
        EXPECT_EQ(g.manager().list_lvl_open, c.open);
        std::vector<std::string> errors;
        for (auto& line : g.h.log().captured())
            if (line.level == nf::LogLevel::error) errors.push_back(line.text);
        EXPECT_EQ(errors, c.errors);
        // The remote lookup still started (it is waiting for a fetch that never comes).
        EXPECT_EQ(g.h.engine().scheduler().routine_count() > 0, true);
    }
}

TEST_F(Repairs, BadListStillLeadsToALevelOnNext) {
    register_levels({1, 2});
    store().set_string(keys::config_level_open, "1,,");
    enter_level(1);
    hud().NextLevel();
    h.run_frames(2);
    // From 1 with the list 1: 1 is not below the last entry, so the wrap target 1.
    EXPECT_EQ(h.engine().scenes().active_index(), 1);
    EXPECT_EQ(store().get_int(keys::level, -7), 1);
}

TEST_F(Repairs, ABadStoredListIsReportedOncePerLaunch) {
    register_levels({1, 2});
    store().set_string(keys::config_level_open, "2,x,1");
    const std::string line = "Ignoring \"x\" in the stored list config_level_open: not a number";
    enter_level(1);
    enter_level(2);
    enter_level(1);
    EXPECT_EQ(h.log().count(line), 1u) << "reported again at every scene start";
    EXPECT_EQ(manager().list_lvl_open, (std::vector<int>{2, 1})) << "still mended at every start";
    // A different bad list is news: it is reported in its turn.
    store().set_string(keys::config_level_open, "y,2");
    enter_level(2);
    EXPECT_EQ(h.log().count("Ignoring \"y\" in the stored list config_level_open: not a number"), 1u);
}

TEST_F(Repairs, DefaultOrderIsCutToTheBuiltLevels) {
    register_levels({1, 3});  // build index 2 holds an empty placeholder, not a level
    EXPECT_EQ(default_open_levels(h.engine()), (std::vector<int>{1, 3}));
    EXPECT_FALSE(is_level(h.engine(), 2));
    EXPECT_FALSE(is_level(h.engine(), 0));
    EXPECT_EQ(h.engine().scenes().name_of(4), "Menu");
}

TEST_F(Repairs, SavedLevelNotInTheBuildLoadsTheFirstLevel) {
    register_levels({1, 2});
    store().set_int(keys::level, 8);
    h.load(std::string_view("Menu"));
    h.run_frames(1);
    levelloader::Instants->startLoadScene();
    h.run_frames(1);
    EXPECT_EQ(h.engine().scenes().active_index(), 1);
    EXPECT_TRUE(h.log().contains("The saved level 8 is not a level of this build; loading build index 1 instead"));
}

TEST_F(Repairs, OwnedHairListKeepsItsGoodEntries) {
    register_levels();
    store().set_string(keys::my_hair, "0,x,4,,12,2");
    enter_level(1);
    EXPECT_EQ(manager().list_my_hair, (std::vector<int>{0, 4, 2}));
    EXPECT_TRUE(h.log().contains("Ignoring \"x\" in the owned hair list: not a hair style"));
    EXPECT_TRUE(h.log().contains("Ignoring \"12\" in the owned hair list: not a hair style"));
}

TEST_F(Repairs, EquippedIndexOutsideTheSetShowsNoHairAndKeepsTheOwnedList) {
    register_levels();
    store().set_int(keys::current_hair, 9);
    store().set_string(keys::my_hair, "3,1");
    enter_level(1);
    h.run_frames(2);
    EXPECT_EQ(manager().list_my_hair, (std::vector<int>{3, 1}));
    for (auto& hair : manager().list_hair) EXPECT_FALSE(hair->active_self());
    EXPECT_TRUE(h.log().contains("The equipped hair style 9 is outside the hair set of 9 styles; showing no hair"));
    // The shop still opens and marks nothing as equipped.
    ASSERT_TRUE(h.tap_button(ui_names::ShopButton));
    for (auto name : ui_names::HairEquipped) EXPECT_FALSE(shown(name));
    EXPECT_FALSE(shown(ui_names::HairEquippedNone));
    EXPECT_FALSE(shown(ui_names::HairLock[3]));
    EXPECT_FALSE(shown(ui_names::HairLock[1]));
}

}  // namespace
}  // namespace game
