/*
 * Decides the run's result when the figure's trigger meets a tagged collider. A hazard raises
 * gameLost, shows the blood, kills the figure and starts the routine that opens the fail panel;
 * the finish sets the stage manager's gameOver and plays the win. Both results end in gameOver, so
 * run_won also reads gameLost to tell them apart.
 */
#include "stages/runner/player_collisions.h"

#include <string>

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "stages/common/moments.h"
#include "stages/common/player_lvl1.h"
#include "stages/runner/game_events.h"
#include "stages/runner/runner_texts.h"

namespace runner {

using game::Gamemanager;
using game::canvasmanager;
using game::player_lvl1;


namespace {

bool is_hazard(const std::string& tag) {
    return tag == texts::tag_obstacle || tag == texts::tag_thorn || tag == texts::tag_saw;
}

// The level is decided once the stage manager's gameOver is set: by the figure's death
// (a loss) or by the finish (a win, our own). A lost run is told apart by the run state.
bool run_won() {
    auto* gm = Gamemanager::Instance.get();
    auto* ev = GameEvents::instance.get();
    // With no stage manager nothing counts as won; with no GameEvents, gameOver alone does.
    return gm && gm->gameOver && !(ev && ev->gameLost().value());
}

}  // namespace

void PlayerCollisions::awake() {
    if (auto* blood = bloodParticles.get()) blood->set_active(false);
}

void PlayerCollisions::on_trigger_enter(nf::Collider& other) {
    const std::string& tag = other.tag();
    if (is_hazard(tag) && !run_won()) {
        auto* events = GameEvents::instance.get();
        // Read before gameLost is forced below, so a second hazard skips the loss moment and the
        // bonk but repeats the later steps.
        const bool first_hit = !(events && events->gameLost().value());
        if (first_hit) {
            auto* me = player_lvl1::Instance.get();
            game::fx::player_lost(engine(), {.figure = me ? &me->game_object() : nullptr});
            game::fx::sound(engine(), nf::synth::bonk(), 0.7f);
        }
        if (auto* ev = GameEvents::instance.get()) ev->gameLost().set_force(true);
        if (auto* blood = bloodParticles.get()) blood->set_active(true);
        if (auto* figure = player_lvl1::Instance.get()) figure->SetDead();
        start_routine(show_UI_dead(), std::string(texts::routine_dead));
    }
    if (tag == texts::tag_finish) {
        auto* gm = Gamemanager::Instance.get();
        if (gm && gm->gameOver) return;  // lost, or already won
        // Set before the win plays: another finish trigger then returns above, and run_won shuts
        // out hazards.
        if (gm) gm->gameOver = true;
        if (auto* figure = player_lvl1::Instance.get()) figure->setAnimationWin();
        game::fx::player_won(engine(), {.at = transform().position() + glm::vec3(0.0f, 1.0f, 0.0f)});
    }
}

nf::Routine PlayerCollisions::show_UI_dead() {
    co_await nf::wait_seconds(0.0);
    // Looked up after the wait, so a canvas that has gone by then is skipped.
    if (auto* hud = canvasmanager::Instance.get()) {
        hud->set_fail_line(texts::fail_line_hazard);
        hud->Fail(timing::fail_delay);
    }
}

}  // namespace runner
