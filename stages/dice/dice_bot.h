#pragma once
// The dice stage's --autoplay bot. It plays as a watchful player: while the lamp beside
// the table is lit and on screen it notes which outcome stands under the glass; once the
// choice panel is up it taps the card whose picture matches (to win) or the other one
// (to lose). It reads only what is drawn (the lamp's lit model, the cards' pictures) and
// acts only through taps queued on the engine's input.

#include <memory>

#include "shell/autoplay/stage_bot.h"

namespace dice {

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal);

}  // namespace dice
