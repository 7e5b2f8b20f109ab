/*
 * Collects the bones and clears all three pose bools, isIdle included.
 */
#include "stages/common/player_idle.h"

#include "engine/engine.h"

namespace game {

void player_idle::start() {
    rbs.collect(game_object());
    ragdoll::set_pose_bools(anim.get(), false, false, false);
}

}  // namespace game
