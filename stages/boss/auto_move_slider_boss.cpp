/*
 * Moves a marker between the two ends of a bar with chained tweens and turns its position into a
 * power. animationMove picks a side, sweep runs there and back and then calls the same move method
 * again, and stopMove ends the chain and looks up the power.
 */
#include "stages/boss/auto_move_slider_boss.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/scene/bind.h"
#include "engine/tween/tween.h"
#include "stages/boss/boss_texts.h"

namespace boss {

nf::Handle<auto_move_slider_boss> auto_move_slider_boss::Instance;

void auto_move_slider_boss::awake() { Instance = nf::Handle<auto_move_slider_boss>(this); }

void auto_move_slider_boss::start() { animationMove(); }

void auto_move_slider_boss::animationMove() {
    // Ends a chain that is still running, so that two sweeps do not pull the marker at once.
    nf::tween::kill(engine(), game_object());
    if (engine().random().range(0, 2) == 1)
        moveLeft();
    else
        moveRight();
}

void auto_move_slider_boss::moveRight() { sweep(-timing::bar_half); }

void auto_move_slider_boss::moveLeft() { sweep(timing::bar_half); }

// There and back from the end `from`, then the same again.
void auto_move_slider_boss::sweep(float from) {
    nf::Transform& t = transform();
    t.set_local_position({from, t.local_position().y, 0.0f});
    nf::Engine& e = engine();
    nf::Handle<auto_move_slider_boss> self(this);
    void (auto_move_slider_boss::*again)() = from < 0.0f ? &auto_move_slider_boss::moveRight : &auto_move_slider_boss::moveLeft;
    nf::tween::move_local_x(e, t, -from, timing::sweep_seconds)
        .ease(nf::Ease::out_sine)
        .on_complete([self, from, again] {
            auto* me = self.get();
            if (!me) return;
            nf::tween::move_local_x(me->engine(), me->transform(), from, timing::sweep_seconds)
                .ease(nf::Ease::out_sine)
                .on_complete(nf::bind(self, again));
        });
}

float auto_move_slider_boss::stopMove() {
    nf::tween::kill(engine(), game_object());
    return power_at(transform().local_position().x);
}

float auto_move_slider_boss::power_at(float x) {
    const float d = std::abs(x);
    // The first match wins, so the zones must be listed from the largest from value down; a
    // distance below them all gets the last zone's power.
    for (const auto& z : timing::zones)
        if (d >= z.from) return z.power;
    return timing::zones.back().power;
}

}  // namespace boss
