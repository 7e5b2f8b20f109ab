#pragma once
// The red-light stage's --autoplay bot. It plays as an attentive player watching the
// screen: to win it holds while the watcher looks away, lets go the moment the head
// starts to turn, and presses again once the head has turned back; to lose it just keeps
// holding. It reads the watcher's state as a player reads the screen, and acts only by
// pressing and releasing through the engine's input queue.

#include <memory>

#include "shell/autoplay/stage_bot.h"

namespace redlight {

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal);

}  // namespace redlight
