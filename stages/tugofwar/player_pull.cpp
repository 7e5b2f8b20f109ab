/*
 * Sets up the figure's hair, bodies and pose, collecting the bodies before making them kinematic,
 * then updates the hair each frame.
 */
#include "stages/tugofwar/player_pull.h"

#include "engine/engine.h"

namespace tugofwar {

void player_pull::awake() { hair.attach(engine()); }

void player_pull::start() {
    rbs.collect(game_object());
    IsKinematic(true);
    game::ragdoll::set_pose_bools(anim.get(), false, true, false);
}

void player_pull::update() { hair.update(engine(), game::HairGate::before_start_shop_closed); }

}  // namespace tugofwar
