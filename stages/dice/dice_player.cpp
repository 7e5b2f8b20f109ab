/*
 * Holds the figure's bodies kinematic from the start until Shot releases them, and refreshes the
 * hair every update.
 */
#include "stages/dice/dice_player.h"

#include "engine/engine.h"

namespace dice {

void dice_player::awake() { hair.attach(engine()); }

void dice_player::start() {
    rbs.collect(game_object());
    IsKinematic(true);
    game::ragdoll::set_pose_bools(anim.get(), false, true, false);
}

void dice_player::update() { hair.update(engine(), game::HairGate::before_start_shop_closed); }

}  // namespace dice
