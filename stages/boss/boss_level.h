#pragma once
// Level 9: the boss duel. A toy gym in indigo and tangerine; the player with a bat faces
// a hovering giant orchid toy; foam paddles dip from a beam overhead and gear wheels spin
// in the walls. A power
// bar sweeps under the boss's health bar; the HIT button stops it and swings.
//
// The builder returns nothing; tests and the bot find what they need in the scene
// (player_boss, auto_move_slider_boss::Instance, objects by the names in boss_texts.h).

#include "shell/game_scenes.h"

namespace boss {

// Build index 9, stage kind boss.
game::LevelDefinition level_definition();

void build_level(nf::Engine& engine);

inline constexpr float player_z = 1.0f;  // where the batter stands, facing the boss (+Z)

}  // namespace boss
