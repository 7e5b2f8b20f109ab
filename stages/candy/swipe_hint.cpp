/*
 * Moves the finger round a circle by elapsed time: with a 2.4 s period, 0.6 s makes a quarter
 * turn.
 */
#include "stages/candy/swipe_hint.h"

#include <cmath>

#include "engine/engine.h"

namespace candy {

void swipe_hint::update() {
    nf::GameObject* f = finger.get();
    if (!f) return;
    m_time += static_cast<float>(engine().time().delta);
    const float a = 6.2831853f * m_time / period;
    const glm::vec2 at = centre + radius * glm::vec2(std::cos(a), std::sin(a));
    f->transform().set_local_position({at.x, at.y, 0.0f});
}

}  // namespace candy
