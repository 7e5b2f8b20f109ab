/*
 * Runs the duel from a button press to the win as overlapping timed steps. TouchHit fixes the
 * damage and starts three routines: one lifts the hit lock, one staggers the boss halfway through
 * the swing, and one takes the damage off at its end. Because the stagger comes first, its
 * follow-up judges the outcome before the health changes, and the damage routine starts the
 * victory. Between hits the boss bobs in a loop of tweens that restarts itself.
 */
#include "stages/boss/player_boss.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/scene/bind.h"
#include "engine/tween/tween.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "stages/common/feedback.h"
#include "stages/common/moments.h"
#include "stages/boss/auto_move_slider_boss.h"
#include "stages/boss/boss_texts.h"

namespace boss {

namespace {

void show(const nf::Handle<nf::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->set_active(shown);
}

// One bob's target from the boss's position now, by the draw k (0..5).
glm::vec3 bob_target(int k, glm::vec3 p) {
    // Cases 0 and 1 sway sideways, 2 and 3 go 0.02 above or 0.2 below home's height of 2.11, and
    // the others shift 0.2 in depth.
    switch (k) {
        case 0: return {-0.2f, p.y, p.z};
        case 1: return {0.2f, p.y, p.z};
        case 2: return {0.0f, 2.13f, p.z};
        case 3: return {0.0f, 1.91f, p.z};
        case 4: return {0.0f, 2.11f, p.z + 0.2f};
        default: return {0.0f, 2.11f, p.z - 0.2f};
    }
}

}  // namespace

void player_boss::awake() { hair.attach(engine()); }

void player_boss::start() {
    rbs.collect(game_object());
    IsKinematic(true);
    animationBoss();
    show(ChoseHit, false);
}

void player_boss::update() {
    auto* gm = game::Gamemanager::Instance.get();
    if (gm && gm->startLevel) {
        // Clamped because the last hit can overshoot: 20 left minus 60 gives -40, shown as an
        // empty bar.
        if (auto* bar = HPBoss.get()) bar->value = std::clamp(currentHpBoss / totalHpBoss, 0.0f, 1.0f);
        return;
    }
    hair.update(engine(), game::HairGate::before_start_shop_closed);
}

float player_boss::swing_length() const { return clip_jump ? clip_jump->length : 0.0f; }

void player_boss::TouchHit() {
    // With a 1.3 s swing, a killing blow sets knocked_out at 0.65 + 0.2 = 0.85 s, before the lock
    // lifts at 1.0 s. isDead follows only at 1.3 s, so knocked_out covers the time between.
    if (is_hitting || isDead || knocked_out) return;
    auto* marker = auto_move_slider_boss::Instance.get();
    const float power = marker ? marker->stopMove() : 1.0f;
    is_hitting = true;
    totalDame = power * dameHit;  // a new hit replaces the pending damage
    game::ragdoll::set_bool(anim.get(), texts::bool_swing, true);
    const float L = swing_length();
    start_routine(delayHitting(), "delayHitting");
    start_routine(hitting_enemy(L), "hitting_enemy");
    start_routine(animationBossHit(L * 0.5f), "animationBossHit");
}

// One bob: a random wait, out to the target, back home, then this method again, until the tweens
// are killed or the boss is gone. Call it only when no bob is running, or two loops would move the
// boss at once.
void player_boss::animationBoss() {
    nf::GameObject* boss = Boss.get();
    if (!boss) return;
    nf::Engine& e = engine();
    const int k = e.random().range(0, 6);
    const glm::vec3 target = bob_target(k, boss->transform().position());
    const float wait = e.random().range(timing::bob_delay_min, timing::bob_delay_max);
    nf::Handle<player_boss> self(this);
    nf::tween::move(e, boss->transform(), target, timing::bob_seconds)
        .delay(wait)
        .ease(nf::Ease::out_sine)
        .on_complete([self] {
            auto* me = self.get();
            nf::GameObject* b = me ? me->Boss.get() : nullptr;
            if (!b) return;
            nf::tween::move(me->engine(), b->transform(), timing::home, timing::bob_seconds)
                .ease(nf::Ease::out_sine)
                .on_complete(nf::bind(self, &player_boss::animationBoss));
        });
}

nf::Routine player_boss::delayHitting() {
    co_await nf::wait_seconds(timing::hit_lock);
    is_hitting = false;
}

nf::Routine player_boss::hitting_enemy(float dealay) {
    co_await nf::wait_seconds(dealay);
    currentHpBoss -= totalDame;
    // Cleared so that recoil_done, should it run after this point, does not count the same damage
    // twice.
    totalDame = 0.0f;
    if (currentHpBoss > 0.0f) {
        game::ragdoll::set_bool(anim.get(), texts::bool_swing, false);
        if (auto* marker = auto_move_slider_boss::Instance.get()) marker->animationMove();
        co_return;
    }
    isDead = true;
    // The level is decided: said here so that whatever waits for a decided level sees it.
    if (auto* gm = game::Gamemanager::Instance.get()) gm->gameOver = true;
    start_routine(victoryAnimation(), "victoryAnimation");
    game::ragdoll::set_bool(anim.get(), texts::bool_swing, false);
    show(ChoseHit, false);
}

nf::Routine player_boss::animationBossHit(float dealay) {
    co_await nf::wait_seconds(dealay);
    nf::GameObject* boss = Boss.get();
    if (!boss) co_return;
    nf::Engine& e = engine();
    // Ends the bob first, or its move would pull the boss away from home during the tilt.
    nf::tween::kill(e, *boss);
    // The bat lands: the boss flashes, and the jolt and the knock grow with the power
    // (1 at the bar's ends, 3 in its middle).
    const float power = dameHit > 0.0f ? totalDame / dameHit : 1.0f;
    game::fx::hit_flash(*boss, {.glow = {1.0f, 0.95f, 0.8f}, .duration = 0.25f});
    // Power 1 shakes at 0.12 for 0.33 s, power 3 at 0.36 for 0.49 s.
    game::fx::shake(e, {.strength = 0.12f * power, .duration = 0.25f + 0.08f * power});
    game::fx::haptic(e, power >= 3.0f ? game::fx::Haptic::thud : game::fx::Haptic::tick);
    game::fx::sound(e, nf::synth::bonk(), 0.45f + 0.1f * power);
    if (auto* a = audio.get(); a && !clips_boss.empty()) {
        a->clip = clips_boss.front();
        a->play();
    }
    boss->transform().set_position(timing::home);
    nf::tween::rotate(e, boss->transform(), timing::recoil_tilt, timing::tilt_seconds)
        .on_complete(nf::bind(nf::Handle<player_boss>(this), &player_boss::recoil_done));
}

void player_boss::recoil_done() {
    nf::GameObject* boss = Boss.get();
    if (!boss) return;
    // The health normally still lacks this hit, so the pending damage is subtracted to foresee the
    // result: 60 left with 40 pending turns back and bobs again, 60 with 60 pending gives 0 and
    // flies off.
    if (currentHpBoss - totalDame > 0.0f) {
        nf::tween::rotate(engine(), boss->transform(), timing::facing, timing::tilt_seconds)
            .on_complete(nf::bind(nf::Handle<player_boss>(this), &player_boss::animationBoss));
    } else {
        animationDie();
    }
}

void player_boss::animationDie() {
    // The boss is beaten from the moment it flies off, though the damage (and isDead)
    // lands later: a hit taken in between would snap it home and knock it out again over
    // the victory figure.
    knocked_out = true;
    nf::GameObject* boss = Boss.get();
    if (!boss) return;
    nf::Engine& e = engine();
    nf::tween::kill(e, *boss);
    nf::tween::move(e, boss->transform(), timing::knocked_up, timing::knock_step).ease(nf::Ease::out_sine);
    // Delayed by the length of the first move, so rise and fall run in sequence and end together
    // with the 0.5 s turn.
    nf::tween::move(e, boss->transform(), timing::knocked_down, timing::knock_step)
        .delay(timing::knock_step)
        .ease(nf::Ease::out_sine);
    nf::tween::rotate_local(e, boss->transform(), timing::knocked_turn, timing::knock_turn_seconds).ease(nf::Ease::out_sine);
}

nf::Routine player_boss::victoryAnimation() {
    co_await nf::wait_seconds(timing::victory_wait);
    show(PlayerWin, true);
    nf::GameObject* pose = PlayerWin.get();
    game::fx::player_won(engine(), {.at = (pose ? pose->transform().position() : transform().position()) + glm::vec3(0.0f, 1.0f, 0.0f)});
    // No wait follows, so the routine still reaches Win although it switches off its own object.
    game_object().set_active(false);
    if (auto* hud = game::canvasmanager::Instance.get()) hud->Win(timing::win_delay);
}

}  // namespace boss
