#pragma once
// Level 7: the dice duel. A round table in a lantern-lit hall; on it a big painted egg
// that holds one of three things (a red ball, a blue block, a green cross). The player
// stands before the table, the guard behind them; a small glass lamp at the table's edge
// lights the egg's secret for a moment when play begins. Two picture buttons ask what is
// inside; the egg is thrown up, breaks, and the answer rises from the table.
//
// The builder returns nothing; tests and the bot find what they need in the scene
// (diceSoilder, lamp_peek, Gamemanager::Instance, objects by the names in dice_texts.h).

#include "shell/game_scenes.h"

namespace dice {

// Build index 7, stage kind dice.
game::LevelDefinition level_definition();

void build_level(nf::Engine& engine);

// Where things stand (+Z runs from the guard past the player to the table).
namespace place {
inline constexpr float player_z = 0.0f;
inline constexpr float guard_z = -1.6f;
inline constexpr float table_z = 1.6f;
inline constexpr float table_top = 0.9f;
}  // namespace place

}  // namespace dice
