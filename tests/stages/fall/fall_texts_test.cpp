// What a played fall writes and reads, compared with the game's literal keys, tags and
// names: the course counter and the chosen character in the store, the figure's and the
// course's tags, the blast found by its name, the brake's animator bool, the log line of
// a loss, the scenes the front end moves between by name, and the events.

#include "tests/stages/fall/fall_test_support.h"

#include <set>

#include "engine/store/memory_store.h"
#include "engine/ui/ui.h"
#include "stages/fall/coin_store.h"
#include "stages/fall/menu_manager.h"
#include "tests/support/level_writes.h"

namespace fall {
namespace {

using game::testing::LevelWrites;
using game::testing::Texts;
using game::testing::TextSet;
using testing::FallGame;

TEST(FallTexts, AWonAndALostFallWriteTheirTexts) {
    struct Case {
        game::AutoplayGoal goal;
        TextSet lines;
        Texts events;
        std::string course_after;  // "Level_Fall" as stored at the end
        std::set<bool> down;       // the brake bool's values once the run is on
    } cases[] = {
        {game::AutoplayGoal::win, {}, {"Level_5_Start", "Level_5_Win", "Level_5_Start"}, "1", {true, false}},
        {game::AutoplayGoal::lose, {"GameOVer"}, {"Level_5_Start", "Level_5_Fail", "Level_5_Retry", "Level_5_Start"}, "",
         {false}},
    };
    for (const auto& c : cases) {
        const bool win = c.goal == game::AutoplayGoal::win;
        SCOPED_TRACE(win ? "won" : "lost");
        FallGame g;
        LevelWrites w(g);
        std::set<bool> down;
        bool checked = false;
        std::string untagged;  // which part of the figure lost its tag to a block
        float blast_off = -1.0f;  // how far the blast went off from that part
        const auto result = g.play_with_bot({.goal = c.goal, .seconds = 90, .watch = [&] {
            if (!GameManager::instance) return;
            PlayerControl& me = g.me();
            if (!checked) {
                checked = true;
                EXPECT_EQ(g.h.engine().scenes().active_name(), "Game");
                EXPECT_TRUE(me.game_object().compare_tag("Player"));
                EXPECT_TRUE(me.LeftStick->compare_tag("Stick"));
                EXPECT_TRUE(me.RightStick->compare_tag("Stick"));
                nf::GameObject* spawn = g.h.engine().find_with_tag("SpawnPoint");
                ASSERT_NE(spawn, nullptr);
                EXPECT_EQ(me.Spawn.get(), spawn) << "the figure waits at the spawn point";
                EXPECT_NE(g.h.engine().find_with_tag("Ground"), nullptr);
                EXPECT_NE(g.h.engine().find("NukeExplosion"), nullptr);
            }
            if (g.manager().startLevel && !g.run().GameEnd && !g.run().GameEndWin) down.insert(me.anim->get_bool("Down"));
            if (g.run().GameEnd && untagged.empty())
                for (nf::GameObject* part : {&me.game_object(), me.LeftStick.get(), me.RightStick.get()})
                    if (part->compare_tag("Untagged")) {
                        untagged = part->name();
                        blast_off = glm::distance(g.h.engine().find("NukeExplosion")->transform().position(),
                                                  part->transform().position());
                    }
        }});
        ASSERT_TRUE(result) << "no result within 90 s";
        EXPECT_EQ(result->win, win);
        EXPECT_EQ(w.logged_of({"GameOVer"}), c.lines);
        EXPECT_EQ(w.events(), c.events);
        const auto stored = w.stored_values();
        EXPECT_EQ(stored.count("Level_Fall") ? stored.at("Level_Fall") : "", c.course_after);
        EXPECT_EQ(down, c.down) << "braking: Down";
        if (!win) {
            EXPECT_FALSE(untagged.empty()) << "the part that hit a block is untagged";
            EXPECT_LT(blast_off, 0.5f) << "the blast goes off where " << untagged << " hit";
        }
    }
}

TEST(FallTexts, TheStoredCourseAndCharacterAreTheOnesPlayed) {
    FallGame g;
    g.store().set_int("Level_Fall", 3);
    g.store().set_int("CURRENT_CHARACTER", 2);
    g.enter();
    ASSERT_NE(g.run().course.get(), nullptr);
    EXPECT_NE(g.run().course->find_child("Level_3"), nullptr) << "the fourth course's root";
    EXPECT_EQ(g.me().SelectedPlayer.get(), g.me().Players[2].get());
}

TEST(FallTexts, TheShelfIsReachedByNameAndStoresTheChoice) {
    FallGame g;
    LevelWrites w(g);
    g.store().set_int("cash", 5000);
    g.store().set_int("CURRENT_CHARACTER", 4);
    g.enter();
    ASSERT_TRUE(g.h.tap_button(texts::ui_characters));
    g.h.run_frames(2);
    EXPECT_EQ(g.h.engine().scenes().active_name(), "Shop");
    ASSERT_TRUE(g.h.tap_button(texts::ui_unlock));
    ASSERT_TRUE(g.h.tap_button(texts::ui_select));
    g.h.run_frames(1);
    EXPECT_EQ(g.h.engine().scenes().active_name(), "Menu");
    const auto stored = w.stored_values();
    EXPECT_EQ(stored.count("CURRENT_CHARACTER") ? stored.at("CURRENT_CHARACTER") : "", "4");
    EXPECT_LT(std::stoi(stored.count("cash") ? stored.at("cash") : "5000"), 5000) << "paid from the one purse";
}

TEST(FallTexts, TheMenuLabelReadsTheStoredLevel) {
    // No label of the level's menu is given one (nothing writes "Level"): given a label,
    // the menu writes "LEVEL " and the stored number into it when it starts.
    FallGame g;
    g.store().set_int("Level", 7);
    g.enter();
    auto* menu = g.h.engine().find_component<MenuManager>();
    ASSERT_NE(menu, nullptr);
    auto* label = g.h.engine().create_object("MenuLevel")->add_component<nf::UiText>();
    menu->CurrentLevelText = label;
    menu->start();
    EXPECT_EQ(label->text, "LEVEL 7");
}

TEST(FallCoinStore, NeverGoesBelowZero) {
    struct Case {
        int balance, take;
        bool taken;
        int left;
    } cases[] = {
        {300, 300, true, 0},    // exactly the price
        {300, 120, true, 180},
        {299, 300, false, 299}, // short by one: nothing taken
        {50, -10, false, 50},   // a negative take is refused, not a gift
    };
    for (const auto& c : cases) {
        nf::MemoryStore store;
        CoinStore coins(store);
        coins.add(c.balance);
        EXPECT_EQ(coins.remove(c.take), c.taken) << c.balance << " - " << c.take;
        EXPECT_EQ(coins.balance(), c.left);
        EXPECT_EQ(store.get_int("cash", -1), c.left);
    }
}

}  // namespace
}  // namespace fall
