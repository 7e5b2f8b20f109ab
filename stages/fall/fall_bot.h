#pragma once
// The fall stage's --autoplay bot. To win it plays as a careful player watching the
// shaft: it lets the figure fall while the way below is clear, brakes above a block that
// would be in the way when it got there, never brakes inside a narrows, and brakes into
// the goal. To lose it never brakes. It reads the course as a player reads the screen
// and acts only by pressing and releasing through the engine's input queue.

#include <memory>

#include "shell/autoplay/stage_bot.h"

namespace fall {

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal);

}  // namespace fall
