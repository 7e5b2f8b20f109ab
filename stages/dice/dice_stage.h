#pragma once
// The dice stage's entry in the game (build index 7, stage kind dice).

#include "shell/stage_entry.h"

namespace dice {

game::StageEntry stage_entry();

}  // namespace dice
