#include "stages/common/player_die.h"

#include "engine/engine.h"

namespace game {

void player_die::awake() { hair.attach(engine()); }

void player_die::start() {
    ragdoll::set_pose_bools(anim.get(), false, true, false);
    rbs.collect(game_object());
    IsKinematic(false);  // lies down at once
}

void player_die::update() { hair.update(engine(), HairGate::every_frame); }

}  // namespace game
