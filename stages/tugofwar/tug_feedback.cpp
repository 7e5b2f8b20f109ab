/*
 * Turns taps into motion through one value, m_kick: Pulled() sets it to 1, Decided() clears it,
 * and late_update() fades it and derives the camera offset, heave speed and hint scale from it.
 * start() must run first, since camera and meter are both measured from the positions it stores.
 */
#include "stages/tugofwar/tug_feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "stages/common/haptics.h"

namespace tugofwar {

namespace {
constexpr float kick_decay = 9.0f;   // 1/s: a jolt has faded in about a third of a second
constexpr float heave_boost = 1.8f;  // extra animation speed right after a tap
}  // namespace

void tug_feedback::start() {
    if (auto* c = camera.get()) m_camera_base = c->transform().position();
    if (auto* m = moveObj.get()) m_rope_start = m->transform().position();
}

void tug_feedback::Pulled() {
    m_kick = 1.0f;
    if (auto* a = grunt.get()) a->play_one_shot(a->clip);
    game::fx::haptic(engine(), game::fx::Haptic::tick);
}

void tug_feedback::Decided() {
    m_decided = true;
    m_kick = 0.0f;
    if (auto* h = hint.get()) h->set_active(false);
}

void tug_feedback::late_update() {
    const float dt = static_cast<float>(engine().time().delta);
    m_kick *= std::exp(-kick_decay * dt);
    if (auto* c = camera.get()) c->transform().set_position(m_camera_base + jolt * m_kick);
    if (!m_decided) {
        for (const auto& p : pullers)
            if (auto* a = p.get()) a->speed = 1.0f + heave_boost * m_kick;
    }
    if (auto* h = hint.get()) h->transform().set_local_scale(glm::vec3(1.0f + 0.3f * m_kick));
    if (auto* k = knob.get(); k && moveObj.get()) {
        // Only travel along forward counts, positive towards the player's side. With span 2.9, a
        // rope 1.45 along gives 0.5 * 330 = 165 canvas units right; the clamp stops the knob at
        // either end.
        const float d = glm::dot(moveObj->transform().position() - m_rope_start, forward);
        const float x = std::clamp(d / span, -1.0f, 1.0f) * meter_half_width;
        k->place({0.5f, 0.5f}, {x, 0.0f}, k->size);
    }
}

}  // namespace tugofwar
