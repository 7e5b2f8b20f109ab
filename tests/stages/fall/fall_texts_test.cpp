// The fall stage's fixed texts: keys the store keeps, tags and names the course and the
// figure carry, scene names and the log line. Tools and saved data depend on them.

#include <gtest/gtest.h>

#include <string_view>

#include "engine/store/memory_store.h"
#include "stages/fall/character_manager.h"
#include "stages/fall/coin_store.h"
#include "stages/fall/fall_texts.h"
#include "stages/fall/fall_level.h"

namespace fall {
namespace {

TEST(FallTexts, FixedTexts) {
    struct Case {
        std::string_view got, want;
    } cases[] = {
        {texts::key_level_fall, "Level_Fall"},
        {texts::key_current_character, "CURRENT_CHARACTER"},
        {CharacterManager::CURRENT_CHARACTER_KEY, "CURRENT_CHARACTER"},
        {texts::key_menu_level, "Level"},
        {texts::key_coins, "cash"},  // one purse with the hair shop
        {texts::tag_stick, "Stick"},
        {texts::tag_player, "Player"},
        {texts::tag_ground, "Ground"},
        {texts::tag_spawn, "SpawnPoint"},
        {texts::tag_untagged, "Untagged"},
        {texts::nuke_name, "NukeExplosion"},
        {names::nuke, "NukeExplosion"},
        {texts::bool_down, "Down"},
        {texts::scene_game, "Game"},
        {texts::scene_menu, "Menu"},
        {texts::scene_shop, "Shop"},
        {texts::log_game_over, "GameOVer"},
        {texts::level_label, "LEVEL "},
        {texts::level_prefix, "Level_"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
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
