/*
 * Each frame takes one of three paths: before the start only the hair is updated, in the runner
 * stage or after a decision nothing happens, and otherwise the touch drives the animator, the
 * running sound and figure_rules::hold. Gamemanager::gameOver is the latch between the paths:
 * SetDead sets it, and both update and the finish trigger stop on it. What a held touch, the
 * finish and the shooting moment do to the figure is left to figure_rules.
 */
#include "stages/common/player_lvl1.h"

#include <string>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "engine/anim/animator.h"
#include "stages/common/figure_rules.h"
#include "scenes/kit/kit_names.h"
#include "stages/common/figure_texts.h"
#include "stages/common/victory_hop.h"

namespace game {

namespace timing = figure_timing;
namespace texts = figure_texts;
namespace params = kit::params;

nf::Handle<player_lvl1> player_lvl1::Instance;

void player_lvl1::awake() {
    Instance = this;
    hair.attach(engine());
}

void player_lvl1::start() {
    rbs.collect(game_object());
    IsKinematic(true);
    if (auto* n = number.get())
        n->text = std::to_string(engine().random().range(timing::number_min, timing::number_end));
    ragdoll::set_pose_bools(anim.get(), false, true, false);
}

void player_lvl1::update() {
    auto* gm = Gamemanager::Instance.get();
    if (!gm || !gm->startLevel) {
        hair.update(engine(), HairGate::before_start_shop_closed);  // the gate checks the shop
        return;
    }
    if (gm->levels == stages::running || gm->gameOver) return;

    const auto& input = engine().input();
    auto& log = engine().log();
    // Press and release are handled as separate edges, in this order, so if both arrive in one
    // frame the figure ends up idle with the sound stopped.
    if (input.pointer_down()) {
        log.info(texts::log_run);
        ragdoll::set_bool(anim.get(), params::is_run, true);
        ragdoll::set_bool(anim.get(), params::is_idle, false);
        if (auto* a = audio.get()) a->play();
    }
    if (input.pointer_up()) {
        log.info(texts::log_idle);
        ragdoll::set_bool(anim.get(), params::is_run, false);
        ragdoll::set_bool(anim.get(), params::is_idle, true);
        if (auto* a = audio.get()) a->stop();
    }
    if (input.pointer_held()) figure_rules::hold(*this, *gm);
}

void player_lvl1::on_trigger_enter(nf::Collider& other) {
    auto* gm = Gamemanager::Instance.get();
    if (!gm || gm->levels == stages::running) return;
    if (other.tag() != texts::tag_finish) return;
    // A decided level stays decided: a shot figure sliding over the line, or a second
    // bone of the same figure touching it, must not ask for a win as well.
    if (gm->gameOver) return;

    figure_rules::reach_finish(*this, *gm);
    // The lookup keeps it to one hop component per figure; a second one would fight the first over
    // the same position and yaw.
    if (!get_component<victory_hop>()) game_object().add_component<victory_hop>();

    ragdoll::set_bool(anim.get(), params::is_run, false);
    ragdoll::set_bool(anim.get(), params::is_jump_goal, true);
    // Without an animator the length is 0, and BackIdle then resets the pose on the next frame
    // instead of after the jump.
    const float jump_length = anim ? anim->clip_length(jumpGoal) : 0.0f;
    start_routine(BackIdle(jump_length), "BackIdle");
}

void player_lvl1::DeadMethod() {
    figure_rules::shoot_if_caught(*this);
}

// A missing Gamemanager is tolerated, but then only this figure knows it is dead. The release
// switches the animator off, so pose bools set afterwards no longer show.
void player_lvl1::SetDead() {
    isDead = true;
    if (auto* gm = Gamemanager::Instance.get()) gm->gameOver = true;
    speed = 0.0f;
    IsKinematic(false);
}

void player_lvl1::setAnimationRun() {
    ragdoll::set_bool(anim.get(), params::is_run, true);
    ragdoll::set_bool(anim.get(), params::is_idle, false);
}

void player_lvl1::setAnimationIdle() {
    ragdoll::set_bool(anim.get(), params::is_idle, true);
    ragdoll::set_bool(anim.get(), params::is_run, false);
    ragdoll::set_bool(anim.get(), params::is_jump_goal, false);
}

void player_lvl1::setAnimationWin() {
    ragdoll::set_bool(anim.get(), params::is_run, false);
    ragdoll::set_bool(anim.get(), params::is_jump_goal, true);
    start_routine(ShowGameManagerWin(0.0f), "ShowGameManagerWin");
}

void player_lvl1::IsKinematic(bool option) { rbs.switch_to(option, anim.get(), transform(), timing::figure_push); }

nf::Routine player_lvl1::BackIdle(float d) {
    co_await nf::wait_seconds(d);
    ragdoll::set_bool(anim.get(), params::is_jump_goal, false);
    ragdoll::set_bool(anim.get(), params::is_idle, true);
}

nf::Routine player_lvl1::ShowGameManagerWin(float d) {
    co_await nf::wait_seconds(d);  // a zero wait still lasts until the next frame
    if (auto* hud = canvasmanager::Instance.get()) hud->Win(timing::runner_win_delay);
}

}  // namespace game
