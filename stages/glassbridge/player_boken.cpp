/*
 * Attaches the figure's hair on awake and refreshes it on every update.
 */
#include "stages/glassbridge/player_boken.h"

#include "engine/engine.h"

namespace glassbridge {

void player_boken::awake() { hair.attach(engine()); }

void player_boken::update() { hair.update(engine(), game::HairGate::every_frame); }

}  // namespace glassbridge
