/*
 * Collects first, because the kinematic switch reaches only collected bodies.
 */
#include "stages/common/player_still.h"

namespace game {

void player_still::start() {
    rbs.collect(game_object());
    IsKinematic(true);
    ragdoll::set_pose_bools(anim.get(), false, true, false);
}

}  // namespace game
