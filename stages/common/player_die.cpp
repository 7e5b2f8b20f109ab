#include "stages/common/player_die.h"

namespace game {

void player_die::start() {
    ragdoll::set_pose_bools(anim.get(), false, true, false);
    rbs.collect(game_object());
    IsKinematic(false);  // lies down at once
}

}  // namespace game
