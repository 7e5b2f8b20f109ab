/*
 * Eases the camera towards an offset from its target and turns it to a point ahead.
 */
#include "stages/common/camera_follow.h"

#include <cmath>

#include "engine/engine.h"

namespace game {

void camera_follow::start() { place(1.0f); }

void camera_follow::late_update() {
    const float dt = static_cast<float>(engine().time().delta);
    // The exponential makes easing independent of frame rate: at rate 5, 0.1 s covers about 39% of
    // the gap.
    place(1.0f - std::exp(-follow_rate * dt));
}

void camera_follow::place(float blend) {
    auto* t = target.get();
    if (!t) return;
    const glm::vec3 goal = t->transform().position() + offset;
    transform().set_position(glm::mix(transform().position(), goal, blend));
    transform().look_at(t->transform().position() + look_ahead);
}

}  // namespace game
