#pragma once
// The hunter arena's --autoplay bot. It plays with one thumb on the stick and the other
// on the hit button, from what the screen shows: where the player and the living
// opponents stand, the ring under the player (red: a target is locked) and the weapon
// in the player's hand. To win it walks at the nearest opponent and strikes once one is
// locked and within its weapon's swing (a gun strikes at once); to lose it walks into
// the nearest opponent's reach and never taps hit.

#include <memory>

#include "shell/autoplay/stage_bot.h"

namespace hunter {

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal);

}  // namespace hunter
