#include "stages/runner/game_events.h"

namespace game {

nf::Handle<GameEvents> GameEvents::instance;

void GameEvents::awake() { instance = this; }

}  // namespace game
