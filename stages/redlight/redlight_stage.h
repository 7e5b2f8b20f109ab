#pragma once
// The red-light stage's entry in the game (build index 1, stage kind green).

#include "shell/stage_entry.h"

namespace redlight {

game::StageEntry stage_entry();

}  // namespace redlight
