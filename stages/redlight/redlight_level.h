#pragma once
// Level 1: the red-light race. A long lemon field on a table-top, toy blocks and bunting
// along both sides; the player (cream and gold, its ring under it) and a numbered crowd in
// the nine colours at the start line, the giant wind-up watcher on its plinth at the far
// end, wardens on blocks either side of it, and the finish line (a trigger tagged
// "Finish") under the nine-colour arch in front of the watcher.
//
//   game::register_game_scenes(engine, {redlight::level_definition()});
//
// The builder returns nothing; tests and bots find what they need in the scene
// (Detector, player_lvl1::Instance, Gamemanager::Instance, objects by the names below).

#include <string_view>

#include "shell/game_scenes.h"

namespace redlight {

// Build index 1, stage kind green.
game::LevelDefinition level_definition();

// The scene builder itself (what level_definition().build calls).
struct LevelOptions {
    int runners = 24;       // crowd size; finish points are made for at least this many
    int guards = 6;         // guards along the field, half on each side
    float timer = 60.0f;    // seconds on the countdown
    float player_speed = 3.8f;  // the player's running speed this scene stores: among the crowd, a little quicker
};
void build_level(nf::Engine& engine, const LevelOptions& options = {});

// Object names tests and tools look for.
namespace names {
inline constexpr std::string_view watcher = "Watcher";          // carries the Detector
inline constexpr std::string_view watcher_head = "WatcherHead"; // dollHead; first child: eyes
inline constexpr std::string_view guards = "Guards";            // guardParent
inline constexpr std::string_view finish_line = "FinishLine";   // the trigger tagged "Finish"
inline constexpr std::string_view finish_points = "FinishPoints";  // movePosParent
inline constexpr std::string_view crowd = "Crowd";              // parent of the runners
inline constexpr std::string_view player = "Player";            // player_lvl1's figure
inline constexpr std::string_view timer_text = "TimerText";     // Detector::timerText
inline constexpr std::string_view camera = "Main Camera";
inline constexpr std::string_view music = "Music";              // bgAudio
}  // namespace names

// Where things stand along the field (+Z runs from the start to the watcher).
namespace field {
inline constexpr float start_z = 0.0f;     // the start line; the crowd lines up behind it
inline constexpr float player_z = -7.0f;   // the player starts just behind the crowd
inline constexpr float finish_z = 48.0f;   // the finish line
inline constexpr float watcher_z = 64.0f;  // the giant watcher
inline constexpr float half_width = 18.0f; // the walls stand just outside this
}  // namespace field

}  // namespace redlight
