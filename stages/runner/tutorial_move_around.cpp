/*
 * Carries the object round a circle centred on (0.08, 0, 0.28) in its parent's space; start()
 * overwrites speed and radii set earlier.
 */
#include "stages/runner/tutorial_move_around.h"

#include <cmath>

#include "engine/engine.h"

namespace runner {

void tutorial_moveAround::start() {
    speed = 2.0f;
    width = 0.8f;
    height = 0.8f;
}

void tutorial_moveAround::update() {
    timeCounter += static_cast<float>(engine().time().delta) * speed;
    transform().set_local_position({std::cos(timeCounter) * width + 0.08f, 0.0f, std::sin(timeCounter) * height + 0.28f});
}

}  // namespace runner
