/*
 * Fires the victory trigger whenever the component is enabled and keeps the hair attachment going
 * from awake through every update.
 */
#include "stages/boss/victory_pose.h"

#include "engine/engine.h"
#include "scenes/kit/kit_names.h"
#include "stages/common/ragdoll.h"

namespace boss {

void victory_pose::awake() { hair.attach(engine()); }

void victory_pose::on_enable() { game::ragdoll::set_trigger(anim.get(), kit::params::victory); }

void victory_pose::update() { hair.update(engine(), game::HairGate::every_frame); }

}  // namespace boss
