/*
 * Tweens an object between its built scale and a hundredth of it. Both directions work from the
 * scale saved in awake, so an interrupted transition cannot shift the built size.
 */
#include "stages/fall/transition.h"

#include "engine/engine.h"
#include "engine/tween/tween.h"

namespace fall {

namespace {
constexpr float tiny = 0.01f;  // a zero scale would give colliders no shape at all
}

void Transition::awake() {
    m_scale = transform().local_scale();
    m_shown = game_object().active_self();
}

void Transition::In() {
    // Stops a running Out, whose completion would otherwise hide the object again.
    nf::tween::kill(engine(), transform());
    m_shown = true;
    game_object().set_active(true);
    nf::tween::scale(engine(), transform(), m_scale, in_time).ease(nf::Ease::out_back);
}

void Transition::Out() {
    nf::tween::kill(engine(), transform());
    m_shown = false;
    nf::GameObject* me = &game_object();
    // The object may be gone when the tween completes, so the callback checks a handle.
    nf::Handle<nf::GameObject> h(me);
    nf::tween::scale(engine(), transform(), m_scale * tiny, out_time).ease(nf::Ease::in_quad).on_complete([h] {
        if (auto* g = h.get()) g->set_active(false);
    });
}

}  // namespace fall
