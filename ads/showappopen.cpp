/*
 * Sets the engine's time scale to 1 on start.
 */
#include "ads/showappopen.h"

#include "engine/engine.h"

namespace game {

void showappopen::start() { engine().time().time_scale = 1.0; }

}  // namespace game
