/*
 * Attaches the hair, sets the pose bools once at start, then updates the hair on every frame.
 */
#include "stages/hunter/victory_pose.h"

#include "engine/engine.h"
#include "stages/common/ragdoll.h"

namespace hunter {

void victory_pose::awake() { hair.attach(engine()); }

void victory_pose::start() { game::ragdoll::set_pose_bools(anim.get(), false, false, true); }

void victory_pose::update() { hair.update(engine(), game::HairGate::every_frame); }

}  // namespace hunter
