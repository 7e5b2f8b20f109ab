#pragma once
// The tug-of-war stage's entry in the game (build index 3, stage kind pull).

#include "shell/stage_entry.h"

namespace tugofwar {

game::StageEntry stage_entry();

}  // namespace tugofwar
