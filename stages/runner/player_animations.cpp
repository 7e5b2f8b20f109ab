/*
 * Mirrors the run's observed state onto the animator. Enabling starts a routine that waits for
 * GameEvents to exist, then registers observers whose subscriptions collect in m_subscriptions,
 * which disabling clears. Run start and boss fight share the moving flag; loss and win fire
 * triggers.
 */
#include "stages/runner/player_animations.h"

#include <string>

#include "engine/engine.h"
#include "engine/reactive/observe.h"
#include "stages/runner/game_events.h"
#include "stages/runner/runner_texts.h"

namespace runner {


void PlayerAnimations::awake() { anim = get_component<nf::Animator>(); }

void PlayerAnimations::on_enable() { start_routine(subscribe(), "subscribe"); }

void PlayerAnimations::on_disable() { m_subscriptions.clear(); }

nf::Routine PlayerAnimations::subscribe() {
    co_await nf::wait_until([] { return static_cast<bool>(GameEvents::instance); });
    GameEvents& ev = *GameEvents::instance;
    // The lambdas keep a handle instead of a raw this, so a callback does nothing once the
    // component or its animator is gone.
    const nf::Handle<PlayerAnimations> self(this);
    auto set_moving = [self](bool v) {
        if (auto* a = self ? self->anim.get() : nullptr) a->set_bool(std::string(texts::bool_moving), v);
    };
    auto fire = [self](std::string_view trigger) {
        if (auto* a = self ? self->anim.get() : nullptr) a->set_trigger(std::string(trigger));
    };
    m_subscriptions += nf::observe_every_value_changed(engine(), *this, ev.gameStarted(), [set_moving](const bool& v) { set_moving(v); });
    m_subscriptions += nf::observe_every_value_changed(engine(), *this, ev.gameLost(), [fire](const bool& v) {
        if (v) fire(texts::trigger_die);
    });
    m_subscriptions += nf::observe_every_value_changed(engine(), *this, ev.gameWon(), [fire](const bool& v) {
        if (v) fire(texts::trigger_win);
    });
    // The end of a boss fight is ignored, so moving stays off until gameStarted changes again.
    m_subscriptions += nf::observe_every_value_changed(engine(), *this, ev.fightBoss(), [set_moving](const bool& v) {
        if (v) set_moving(false);
    });
}

}  // namespace runner
