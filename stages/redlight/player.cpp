/*
 * Turns pointer input into the figure's animation and sound, and leaves movement, the finish and
 * the catch to figure_rules, which gets the figure itself. start() has to collect the bones before
 * IsKinematic() can switch them. After that update() and the trigger callback act only while a
 * manager exists and the game is undecided.
 */
#include "stages/redlight/player.h"

#include <string>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "engine/anim/animator.h"
#include "stages/common/figure_rules.h"
#include "stages/redlight/redlight_texts.h"

namespace redlight {

using game::Gamemanager;
namespace ragdoll = game::ragdoll;
namespace figure_rules = game::figure_rules;


void player::start() {
    rbs.collect(game_object());
    IsKinematic(true);
    if (auto* n = number.get())
        n->text = std::to_string(engine().random().range(timing::number_min, timing::number_end));
}

void player::update() {
    auto* gm = Gamemanager::Instance.get();
    if (!gm || gm->gameOver) return;

    const auto& input = engine().input();
    auto& log = engine().log();
    // Press and release change the animation and the sound once per touch, while the hold rule
    // further down runs on every frame the pointer stays down.
    if (input.pointer_down()) {
        log.info(texts::log_run);
        ragdoll::set_trigger(anim.get(), texts::trigger_run);
        if (auto* a = audio.get()) a->play();
    }
    if (input.pointer_up()) {
        log.info(texts::log_idle);
        ragdoll::set_trigger(anim.get(), texts::trigger_idle);
        if (auto* a = audio.get()) a->stop();
    }
    if (input.pointer_held()) figure_rules::hold(*this, *gm);
}

void player::on_trigger_enter(nf::Collider& other) {
    if (other.tag() != texts::tag_finish) return;
    auto* gm = Gamemanager::Instance.get();
    if (!gm || gm->gameOver) return;  // decided already: no second result

    figure_rules::reach_finish(*this, *gm);
    ragdoll::set_trigger(anim.get(), texts::trigger_jump_goal);
}

void player::DeadMethod() { figure_rules::shoot_if_caught(*this); }

void player::IsKinematic(bool option) { rbs.switch_to(option, anim.get(), transform(), timing::figure_push); }

}  // namespace redlight
