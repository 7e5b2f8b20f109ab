/*
 * Bobs the object on a sine about the local height that start records, using scaled time.
 */
#include "stages/common/marker_bob.h"

#include <cmath>

#include "engine/engine.h"

namespace game {

void marker_bob::start() { m_base_y = transform().local_position().y; }

void marker_bob::update() {
    const float dt = static_cast<float>(engine().time().delta);
    m_time += dt;
    glm::vec3 p = transform().local_position();
    // With period 0.9 the top comes at 0.225 s.
    p.y = m_base_y + height * std::sin(m_time * 6.2831853f / period);
    transform().set_local_position(p);
    transform().rotate({0.0f, spin * dt, 0.0f});
}

}  // namespace game
