/*
 * Places a block on a sine of the game time, computed afresh each update so no error builds up.
 */
#include "stages/fall/shuttle.h"

#include <cmath>

#include "engine/engine.h"

namespace fall {

// With the defaults, t = 0.6 is a quarter of the 2.4 s period, so x = 0 + 2 * 1 = 2. The period
// must not be zero.
float Shuttle::x_at(double t) const {
    constexpr double tau = 6.283185307179586;
    return centre + amplitude * static_cast<float>(std::sin(tau * t / period + phase));
}

void Shuttle::update() {
    glm::vec3 p = transform().local_position();
    p.x = x_at(engine().time().time);
    transform().set_local_position(p);
}

}  // namespace fall
