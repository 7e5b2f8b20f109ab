#pragma once
// The rules both red-light player figures (player_lvl1 and the red-light stage's variant player)
// follow alike: the catch and the run while the touch is held, the win at the finish and
// the shot of a caught figure. Each figure keeps only what differs, its animator calls.
// Figure is either class; both carry the fields used here under the same names.

#include "engine/engine.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "engine/audio/synth.h"
#include "stages/common/feedback.h"
#include "stages/common/moments.h"
#include "stages/common/figure_texts.h"

namespace game::figure_rules {

// Touch held this frame: caught if it is held while the watcher looks, and on it runs.
template <class Figure>
void hold(Figure& f, const Gamemanager& gm) {
    // One frame held under the watcher's eyes is enough; the grace is the watcher's half
    // second of head turn before the flag rises.
    if (gm.stopmovement && !f.isDead) {
        f.isDead = true;
        if (auto* g = f.alert.get()) g->set_active(true);
        if (auto* g = f.indicator.get()) g->set_active(false);
        f.engine().log().info(figure_texts::log_caught);
    }
    // A caught figure keeps running: only the shot stops it.
    f.transform().translate(f.transform().forward() * f.speed * static_cast<float>(f.engine().time().delta));
}

// The finish line was touched in an undecided level: the win, 3 s later.
template <class Figure>
void reach_finish(Figure& f, Gamemanager& gm) {
    f.finished = true;
    if (auto* a = f.bgAudio.get()) a->stop();
    if (auto* g = f.popEffect.get()) g->set_active(true);
    if (auto* a = f.audio.get()) a->stop();
    f.engine().log().info(figure_texts::log_win);
    gm.gameOver = true;
    if (auto* hud = canvasmanager::Instance.get()) hud->Win(figure_timing::win_delay);
    // The three seconds before the panel celebrate instead of standing still.
    nf::Engine& e = f.engine();
    fx::confetti(e, {.at = f.transform().position() + glm::vec3(0.0f, 1.0f, 0.0f)});
    fx::tint(e, {.color = fx::gold, .peak = 0.45f, .rise = 0.1f, .fall = 1.2f, .vignette = true});
    fx::haptic(e, fx::Haptic::success);
    fx::sound(e, nf::synth::fanfare());
}

// The watcher's shooting moment: a caught figure is shot and falls, its marker goes and
// the music stops. The fail panel follows only in an undecided level: after the time ran
// out the level keeps its one result, but the shot still lands. A figure across the line
// has won and is not shot.
template <class Figure>
void shoot_if_caught(Figure& f) {
    if (!f.isDead || f.shot || f.finished) return;
    f.shot = true;
    auto* gm = Gamemanager::Instance.get();
    const bool undecided = gm && !gm->gameOver;
    if (gm) gm->gameOver = true;
    f.speed = 0.0f;
    if (auto* g = f.alert.get()) g->set_active(false);
    if (undecided)
        if (auto* hud = canvasmanager::Instance.get()) {
            hud->set_fail_line(figure_texts::fail_line_caught);
            hud->Fail(figure_timing::shot_fail_delay);
        }
    f.IsKinematic(false);
    if (auto* a = f.bgAudio.get()) a->stop();
    // The hit has to be felt: the figure flashes, the screen blinks white and jolts.
    nf::Engine& e = f.engine();
    fx::hit_flash(f.game_object(), {.glow = {1.0f, 0.85f, 0.85f}, .duration = 0.3f});
    fx::tint(e, {.color = fx::white, .peak = 0.55f, .rise = 0.03f, .fall = 0.35f});
    fx::shake(e, {.strength = 0.55f, .duration = 0.45f});
    fx::haptic(e, fx::Haptic::tick);
    // Then the loss itself, felt and heard: the flash and jolt above are the shot's.
    fx::player_lost(e, {.shake = 0.0f});
}

}  // namespace game::figure_rules
