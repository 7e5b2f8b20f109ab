#pragma once
// The boss stage's --autoplay bot. It watches the power bar's marker as a player does and
// taps HIT while the marker sweeps through the green centre (to win fast), or near an end
// of the bar (the weakest hits; the duel has no way to lose, so that goal still wins, in
// five hits instead of two). It reads the marker's place on the bar and whether the hit
// control is on screen, and acts only through taps queued on the engine's input.

#include <memory>

#include "shell/autoplay/stage_bot.h"

namespace boss {

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal);

}  // namespace boss
