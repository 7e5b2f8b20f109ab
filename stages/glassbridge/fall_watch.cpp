/*
 * Turns the camera by aiming it fully with look_at, then blending from the old rotation towards
 * that aim; start uses a full blend, late_update a share per frame.
 */
#include "stages/glassbridge/fall_watch.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"

namespace glassbridge {

void fall_watch::start() { face(1.0f); }

void fall_watch::late_update() {
    const float dt = static_cast<float>(engine().time().delta);
    // The exponential makes the easing towards a still target independent of frame rate: at rate
    // 8, a 0.02 s frame closes about 15 percent of the turn.
    face(1.0f - std::exp(-turn_rate * std::max(dt, 0.0f)));
}

void fall_watch::face(float blend) {
    nf::GameObject* t = target.get();
    if (!t) return;
    nf::Transform& me = transform();
    const glm::quat from = me.rotation();
    me.look_at(t->transform().position());
    me.set_rotation(glm::slerp(from, me.rotation(), std::clamp(blend, 0.0f, 1.0f)));
}

}  // namespace glassbridge
