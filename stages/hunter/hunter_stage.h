#pragma once
// The hunter arena's entry in the game (build index 8, stage kind hunter).

#include "shell/stage_entry.h"

namespace hunter {

game::StageEntry stage_entry();

}  // namespace hunter
