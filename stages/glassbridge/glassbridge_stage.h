#pragma once
// The glass-bridge stage's entry in the game (build index 4, stage kind glass).

#include "shell/stage_entry.h"

namespace glassbridge {

game::StageEntry stage_entry();

}  // namespace glassbridge
