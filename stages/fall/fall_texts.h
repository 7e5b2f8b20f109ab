#pragma once
// The fall stage's fixed texts and numbers: storage keys, tags, object and scene names,
// log lines, labels and the few tunings the run and the shelf agree on. Bots, tests and
// the scene builders read them from here; nothing is retyped.

#include <string_view>

#include "scenes/kit/kit_names.h"

namespace fall::texts {

// ---- the fail panel's line: what happened ----
inline constexpr std::string_view fail_line = "CRASHED!";

// ---- storage ----
inline constexpr std::string_view key_level_fall = "Level_Fall";              // int: next course index
inline constexpr std::string_view key_current_character = "CURRENT_CHARACTER";  // int: chosen model
inline constexpr std::string_view key_menu_level = "Level";                   // int, read by the menu only
inline constexpr std::string_view key_coins = "cash";                         // the coin store's balance
inline constexpr std::string_view key_shelf_hint_seen = "fall_shelf_hint_seen";  // int 0/1: the swipe hint has shown (ours)

// ---- tags and names the components look for ----
inline constexpr std::string_view tag_stick = "Stick";
inline constexpr std::string_view tag_player = "Player";
inline constexpr std::string_view tag_ground = "Ground";
inline constexpr std::string_view tag_spawn = "SpawnPoint";
inline constexpr std::string_view tag_untagged = "Untagged";
inline constexpr std::string_view nuke_name = "NukeExplosion";

// ---- animator ----
inline constexpr std::string_view bool_down = kit::params::down;

// ---- scenes ----
inline constexpr std::string_view scene_game = "Game";
inline constexpr std::string_view scene_menu = "Menu";
inline constexpr std::string_view scene_shop = "Shop";

// ---- log lines ----
inline constexpr std::string_view log_game_over = "GameOVer";

// ---- labels ----
inline constexpr std::string_view level_label = "LEVEL ";
inline constexpr std::string_view level_prefix = "Level_";  // a course root: "Level_" + number
inline constexpr std::string_view how_line1 = "HOLD TO BRAKE";
inline constexpr std::string_view how_line2 = "LET GO TO FALL PAST BLOCKS";
inline constexpr std::string_view how_line3 = "BRAKE INTO THE GOAL";
inline constexpr std::string_view characters_button = "CHARACTERS";
inline constexpr std::string_view win_title = "COURSE CLEAR";
inline constexpr std::string_view next_button = "NEXT";
inline constexpr std::string_view course_caption = "COURSE";
inline constexpr std::string_view brake_pop = "BRAKE!";
inline constexpr std::string_view select_button = "SELECT";
inline constexpr std::string_view unlock_button = "BUY";
inline constexpr std::string_view lock_button = "LOCKED";
inline constexpr std::string_view exit_button = "EXIT";
inline constexpr std::string_view shop_title = "CHARACTERS";
inline constexpr std::string_view swipe_hint = "SWIPE TO CHOOSE";

// ---- UI object names (bots and tests tap them) ----
inline constexpr std::string_view ui_characters = "CharactersButton";
inline constexpr std::string_view ui_win_panel = "FallWinPanel";
inline constexpr std::string_view ui_current_text = "CurrentText";
inline constexpr std::string_view ui_next_text = "NextText";
inline constexpr std::string_view ui_select = "SelectButton";
inline constexpr std::string_view ui_unlock = "UnlockButton";
inline constexpr std::string_view ui_lock = "LockButton";
inline constexpr std::string_view ui_exit = "ExitButton";
inline constexpr std::string_view ui_price = "PriceText";
inline constexpr std::string_view ui_price_img = "PriceCoin";
inline constexpr std::string_view ui_total_coins = "TotalCoins";
inline constexpr std::string_view ui_swipe_hint = "SwipeHint";

// ---- sound manager slots ----
inline constexpr std::string_view slot_game_music = "GameMusic";
inline constexpr std::string_view slot_menu_music = "MenuMusic";
inline constexpr std::string_view slot_shop_music = "ShopMusic";
inline constexpr std::string_view slot_game_over = "GameOver";
inline constexpr std::string_view slot_button = "Button";
inline constexpr std::string_view slot_coin = "Coin";

}  // namespace fall::texts

namespace fall::timing {

inline constexpr int course_count = 6;       // the win step wraps the counter here
inline constexpr float brake_drag = 50.0f;   // drag while the finger is held
inline constexpr double win_panel_wait = 1.0;
inline constexpr float fail_delay = 2.0f;    // canvasmanager::Fail
inline constexpr double game_over_wait = 2.0;
inline constexpr double stick_in = 0.10;     // the sticks' transitions
inline constexpr double stick_out = 0.08;

}  // namespace fall::timing
