#pragma once
// Every stage in this build, in one list.

#include <vector>

#include "shell/stage_entry.h"

namespace app {

std::vector<game::StageEntry> stage_list();

}  // namespace app
