#include "stages/common/player_still.h"

#include "engine/engine.h"

namespace game {

void player_still::awake() { hair.attach(engine()); }

void player_still::start() {
    rbs.collect(game_object());
    IsKinematic(true);
    ragdoll::set_pose_bools(anim.get(), false, true, false);
}

void player_still::update() { hair.update(engine(), HairGate::before_start_shop_closed); }

}  // namespace game
