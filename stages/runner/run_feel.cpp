/*
 * Gives a run its footsteps, side-change pops, saw whirrs and near-miss ticks, and changes nothing
 * in the run state. update works out whether the run is on, then compares the model's side and its
 * distance to each listed hazard with what was remembered from earlier frames, so a cue marks a
 * change instead of repeating every frame.
 */
#include "stages/runner/run_feel.h"

#include <algorithm>
#include <string>

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "shell/gamemanager.h"
#include "stages/common/haptics.h"
#include "stages/common/moments.h"
#include "stages/runner/game_events.h"
#include "stages/runner/runner_texts.h"

namespace runner {

// The hazards are laid ahead of the runner as the run goes, so the list is topped up
// twice a second rather than read once.
void RunFeel::list_hazards() {
    m_next_scan = engine().time().time + 0.5;
    for (std::string_view tag : {texts::tag_obstacle, texts::tag_thorn, texts::tag_saw})
        for (nf::GameObject* g : engine().find_all_with_tag(tag)) {
            // A hazard already listed keeps its entry, since a fresh one would lose its heard and
            // close flags and repeat cues.
            const bool known = std::any_of(m_hazards.begin(), m_hazards.end(), [g](const Watched& w) { return w.hazard.get() == g; });
            if (!known) m_hazards.push_back({g, tag == texts::tag_saw});
        }
    std::erase_if(m_hazards, [](const Watched& w) { return !w.hazard.get(); });
}

void RunFeel::watch_hazards(const glm::vec3& me) {
    nf::Engine& e = engine();
    for (Watched& w : m_hazards) {
        nf::GameObject* g = w.hazard.get();
        if (!g || !g->active_in_hierarchy()) continue;
        const float d = glm::distance(g->transform().position(), me);
        // One whirr per approach: heard clears only beyond 1.5 times the reach, so with a reach of
        // 4 a saw hovering between 3.9 and 4.1 does not sound again.
        if (w.saw && d < whirr_reach && !w.heard) {
            w.heard = true;
            game::fx::sound(e, nf::synth::whirr(), 0.55f);
        } else if (d > whirr_reach * 1.5f) {
            w.heard = false;
        }
        if (d < near_reach) {
            w.close = true;
        } else if (w.close) {
            // Out of reach again and still running: it missed.
            w.close = false;
            game::fx::haptic(e, game::fx::Haptic::tick);
            game::fx::sound(e, nf::synth::tick(), 0.4f);
        }
    }
}

void RunFeel::update() {
    GameEvents* ev = GameEvents::instance.get();
    auto* gm = game::Gamemanager::Instance.get();
    // The finish decides the run through the stage manager alone.
    const bool running = ev && ev->gameStarted().value() && !ev->gameLost().value() && !ev->gameWon().value() &&
                         !(gm && gm->gameOver);
    // Comes before the early return so that the footsteps stop when the run ends.
    if (auto* f = footsteps.get()) {
        if (running && !f->is_playing()) f->play();
        if (!running && f->is_playing()) f->stop();
    }
    if (!running) return;
    if (engine().time().time >= m_next_scan) list_hazards();
    nf::GameObject* steered = model.get();
    if (!steered) return;
    const float offset = steered->transform().local_position().y;
    const int side = offset < -timing::lean_threshold ? -1 : offset > timing::lean_threshold ? 1 : 0;
    // Returning to the centre is silent but still stored: sides 0, -1, 0, -1 cue at both -1 steps.
    if (side != m_side && side != 0) {
        game::fx::haptic(engine(), game::fx::Haptic::tick);
        game::fx::sound(engine(), nf::synth::pop(), 0.3f);
    }
    m_side = side;
    watch_hazards(steered->transform().position());
}

}  // namespace runner
