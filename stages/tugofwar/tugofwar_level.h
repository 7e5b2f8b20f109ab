#pragma once
// Level 3: the tug of war. Two high platforms face each other across a gap; four
// figures a side hold one rope of segment bodies, the player's figure (wearing the
// equipped hair) second in its line on the near side. The trigger zone fills the gap;
// the lever machine stands by it on the near platform.
//
// The builder returns nothing; tests and bots find what they need in the scene
// (pullControl, player_pull, objects by the names below).

#include <string_view>

#include "shell/game_scenes.h"

namespace tugofwar {

// Build index 3, stage kind pull.
game::LevelDefinition level_definition();

struct LevelOptions {
    int team_size = 4;        // figures a side, the player's among the near ones
    int rope_segments = 14;   // bodies along the rope
};
void build_level(nf::Engine& engine, const LevelOptions& options = {});

namespace names {
inline constexpr std::string_view zone = "PullZone";          // carries pullControl
inline constexpr std::string_view assembly = "RopeAssembly";  // moveObj
inline constexpr std::string_view player = "Player";          // player_pull's figure
inline constexpr std::string_view lever = "Lever";            // the lever machine's arm
inline constexpr std::string_view camera = "Main Camera";
inline constexpr std::string_view tap_hint = "TapHint";
inline constexpr std::string_view meter = "TugMeter";
inline constexpr std::string_view meter_knob = "TugKnob";
}  // namespace names

// Where things stand (+Z runs from the player's side to the opponents').
namespace field {
inline constexpr float gap_half = 1.5f;       // the gap spans z in [-1.5, 1.5]; the zone fills it
inline constexpr float front_z = 4.7f;        // the front figure of each side, |z|
inline constexpr float spacing = 1.2f;        // between figures of one side
inline constexpr float side_x = 0.4f;         // figures stand either side of the rope, alternately
inline constexpr float platform_end = 16.0f;  // |z| of the platforms' far ends
inline constexpr float pit_y = -28.0f;        // the floor of the gap, far below
inline constexpr float figure_mass = 45.0f;   // kg per figure: flung off the deck, not over the gap
}  // namespace field

// How far the rope assembly travels before a front figure touches the zone.
float result_distance();

}  // namespace tugofwar
