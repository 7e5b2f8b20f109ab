#pragma once
// The glass-bridge stage's --autoplay bot. It plays as an attentive player: it lifts the
// finger that started the level, watches the panes as the safe path flashes green row by
// row and remembers which side lit up in each row, then taps the jump control of that
// side once per row, waiting for each jump to land. To lose it taps the side that did
// not light up in the first row. It sees only what is drawn (the panes' colours) and
// acts only by tapping the on-screen controls.

#include <memory>

#include "shell/autoplay/stage_bot.h"

namespace glassbridge {

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal);

}  // namespace glassbridge
