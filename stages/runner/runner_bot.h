#pragma once
// The runner stage's --autoplay bot. It plays as a player watching the screen: it looks
// at the hazards that have dropped onto the road ahead (their drawn extent across the
// road, and how far a moving one has been seen to travel) and drags its finger to keep
// the runner in a free stretch of road; to lose it drags the runner into the first one.
// It acts only through the touch in the engine's input queue.

#include <memory>

#include "shell/autoplay/stage_bot.h"

namespace runner {

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal);

// Where a finger must rest for the steering target `offset` (screen pixels across a
// screen `width` wide), the inverse of the steering map.
float finger_x_for_offset(float offset, float limit_x, float width);

}  // namespace runner
