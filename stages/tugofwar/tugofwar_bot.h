#pragma once
// The tug-of-war stage's --autoplay bot. It lifts the finger that started the level (a
// finger left on the screen halts the rope for good), then, to win, taps the field ten
// times a second, faster than the drift takes back; to lose, never touches again.

#include <memory>

#include "shell/autoplay/stage_bot.h"

namespace tugofwar {

// Frames between the win bot's taps (at 60 frames a second: ten taps a second).
inline constexpr int bot_tap_every = 6;

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal);

}  // namespace tugofwar
