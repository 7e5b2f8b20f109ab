/*
 * Attaches the hair on awake, collects the figure's bodies at start and updates the hair each
 * frame.
 */
#include "stages/candy/player_candy.h"

#include "engine/engine.h"

namespace candy {

void player_candy::awake() { hair.attach(engine()); }

void player_candy::start() { rbs.collect(game_object()); }

void player_candy::update() { hair.update(engine(), game::HairGate::before_start_shop_closed); }

}  // namespace candy
