#pragma once
// The fall stage's entry in the game (build index 5, stage kind fall, scene "Game"),
// with its character shelf "Shop".

#include "shell/stage_entry.h"

namespace fall {

game::StageEntry stage_entry();

}  // namespace fall
