#pragma once
// The candy stage's entry in the game (build index 2, stage kind candy).

#include "shell/stage_entry.h"

namespace candy {

game::StageEntry stage_entry();

}  // namespace candy
