#pragma once
// Runs the game from parsed options: builds the services and the engine, registers the
// scenes, wires bots, input scripts, trace, recording and replay, and drives frames
// headless or in the window.

#include <functional>
#include <iosfwd>
#include <vector>

#include "app/options.h"
#include <map>

#include "shell/autoplay/autoplay_driver.h"
#include "shell/game_scenes.h"

namespace app {

// The levels that exist in this build, and their bots.
std::vector<game::LevelDefinition> game_levels();
std::map<game::stages, game::StageBotFactory> stage_bots();

// Returns the process exit status. out gets results and the trace; err gets errors.
int run_game(const Options& options, std::ostream& out, std::ostream& err);

// The whole command line (prefs, analytics, play).
int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
