/*
 * Publishes the component through a static handle as soon as it awakes.
 */
#include "stages/runner/game_events.h"

namespace runner {

nf::Handle<GameEvents> GameEvents::instance;

void GameEvents::awake() { instance = this; }

}  // namespace runner
