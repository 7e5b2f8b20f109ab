/*
 * Moves the camera in its parent's space with tweens started by changes in the shared game events.
 * Enabling starts a routine that subscribes once the events object exists; disabling drops the
 * subscriptions.
 */
#include "stages/runner/camera_controller.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/reactive/observe.h"
#include "engine/tween/tween.h"
#include "stages/runner/game_events.h"
#include "stages/runner/runner_texts.h"

namespace runner {


void CameraController::on_enable() { start_routine(subscribe(), "subscribe"); }

void CameraController::on_disable() { m_subscriptions.clear(); }

glm::vec3 CameraController::size_position(int s) const {
    // With the far end at size 41, size 21 gives 0.5, which is (0, 6, -9) from the default
    // positions.
    const float t = std::clamp(static_cast<float>(s - 1) / static_cast<float>(timing::camera_size_span), 0.0f, 1.0f);
    return minPosition + (maxPosition - minPosition) * t;
}

nf::Routine CameraController::subscribe() {
    co_await nf::wait_until([] { return static_cast<bool>(GameEvents::instance); });
    GameEvents& ev = *GameEvents::instance;
    // Callbacks resolve this handle on each call, so a camera that is gone is skipped.
    const nf::Handle<CameraController> self(this);
    m_subscriptions += nf::observe_every_value_changed(engine(), *this, ev.playerSize(), [self](const int& s) {
        auto* me = self.get();
        auto* e = GameEvents::instance.get();
        // Size changes after the end must not pull the camera off its win move.
        if (!me || !e || e->gameWon().value() || e->gameLost().value()) return;
        nf::tween::move_local(me->engine(), me->transform(), me->size_position(s), timing::camera_time);
    });
    m_subscriptions += nf::observe_every_value_changed(engine(), *this, ev.gameWon(), [self](const bool& won) {
        auto* me = self.get();
        if (!me || !won) return;
        nf::tween::move_local(me->engine(), me->transform(), me->winPosition, timing::camera_time).delay(timing::camera_win_delay);
    });
}

}  // namespace runner
