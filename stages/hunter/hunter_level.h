#pragma once
// Level 8: the hunter arena. A walled square of sand from -15 to 15 on x and z; the
// player in the middle with its ground rings; numbered opponents in a ring around it,
// all children of one object, each with a bat, a knife or a gun; the stick ("Movement")
// and the hit button at the bottom of the screen and the living count at the top.
//
// The builder returns nothing; tests and bots find what they need in the scene
// (player_hunter::Instance, the opponents under names::opponents).

#include <string_view>

#include "shell/game_scenes.h"

namespace hunter {

// Build index 8, stage kind hunter.
game::LevelDefinition level_definition();

struct LevelOptions {
    int opponents = 9;            // numbered opponents around the player
    float opponent_speed = 2.6f;  // their moveSpeed, units/s
};
void build_level(nf::Engine& engine, const LevelOptions& options = {});

// Object names tests and tools look for.
namespace names {
inline constexpr std::string_view player = "Player";          // player_hunter's figure
inline constexpr std::string_view body = "Body";              // the player's turning body
inline constexpr std::string_view opponents = "Opponents";    // ManagerAI
inline constexpr std::string_view ring_white = "RoundWhite";
inline constexpr std::string_view ring_red = "RoundRed";
inline constexpr std::string_view lock_ring = "LockRing";  // the danger ring closing on the locked target
inline constexpr std::string_view hit_button = "HitButton";   // calls TouchHit
inline constexpr std::string_view living = "LivingText";      // lb_total_player
inline constexpr std::string_view camera = "Main Camera";
}  // namespace names

// Where the HUD's controls sit on the 1080 x 1920 canvas (centres).
namespace controls {
inline constexpr float stick_x = 300.0f, stick_y = 1420.0f, stick_size = 400.0f, stick_radius = 150.0f;
inline constexpr float hit_x = 790.0f, hit_y = 1420.0f, hit_size = 280.0f;  // clear of the mute button below
}  // namespace controls

}  // namespace hunter
