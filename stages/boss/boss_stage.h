#pragma once
// The boss stage's entry in the game (build index 9, stage kind boss).

#include "shell/stage_entry.h"

namespace boss {

game::StageEntry stage_entry();

}  // namespace boss
