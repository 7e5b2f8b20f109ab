#include "stages/common/player_die.h"

namespace game {

void player_die::start() {
    ragdoll::set_pose_bools(anim.get(), false, true, false);
    rbs.collect(game_object());
    rbs.rest_when_still();  // it lies among the opponents' corpses
    IsKinematic(false);  // lies down at once
}

}  // namespace game
