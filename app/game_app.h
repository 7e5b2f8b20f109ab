#pragma once
// Runs the game from parsed options in four steps: set up (the replay, the input script,
// the data folder, then the services from app/services.h), choose the frame driver (bots,
// input script, replay, recording), run (headless or in the window), report (how the run
// ended against what it was asked to do).

#include <iosfwd>
#include <string>
#include <vector>

#include "app/options.h"

namespace app {

// Returns the process exit status. out gets results and the trace; err gets errors.
int run_game(const Options& options, std::ostream& out, std::ostream& err);

// The whole command line (prefs, analytics, play).
int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
