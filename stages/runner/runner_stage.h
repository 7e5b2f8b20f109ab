#pragma once
// The runner stage's entry in the game (build index 6, stage kind running).

#include "shell/stage_entry.h"

namespace runner {

game::StageEntry stage_entry();

}  // namespace runner
