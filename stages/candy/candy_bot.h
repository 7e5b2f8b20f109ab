#pragma once
// The candy stage's --autoplay bot. It plays as a careful player looking at the screen:
// it lifts the finger that started the level, then presses on an outer piece it sees and
// slides from piece to piece, always to the nearest outer piece still on the candy, never
// over the pressed shape. To lose it slides onto the shape; for tests it can also just
// sit and let the clock run out. It finds pieces by what they look like (the shape is
// pressed darker; the game marks the same difference with its tags) and aims by
// projecting them through the camera; it acts only through the touch input.

#include <memory>

#include "shell/autoplay/stage_bot.h"

namespace candy {

enum class BotPlan {
    sweep,       // break every outer piece, one after the other: wins
    carve_in,    // break one outer piece, then slide onto the shape: loses at once
    wait_out,    // never touch the candy: loses when the time is up
};

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal);
std::unique_ptr<game::StageBot> make_bot(BotPlan plan);

}  // namespace candy
