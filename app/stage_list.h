#pragma once
// Every stage in this build, in one list, and the tables the run takes from it.

#include <map>
#include <vector>

#include "shell/autoplay/stage_bot.h"
#include "shell/game_scenes.h"
#include "shell/stage_entry.h"

namespace app {

std::vector<game::StageEntry> stage_list();

// The levels that exist in this build, the scenes addressed by name, and the levels' bots.
std::vector<game::LevelDefinition> game_levels();
std::vector<game::NamedScene> named_scenes();
std::map<game::stages, game::StageBotFactory> stage_bots();

}  // namespace app
