/*
 * Runs a tug of war from the start signal to a single result. While the match is on, each frame
 * shifts the shared assembly along this object's forward axis, one way for a tap and the other
 * when no finger is down. The first tagged collider to enter the zone settles it through lose() or
 * win(), which set gameEnd before anything else. That flag then stops both the movement and any
 * further result.
 */
#include "stages/tugofwar/pull_control.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "stages/common/moments.h"
#include "stages/common/ragdoll.h"
#include "stages/tugofwar/player_pull.h"
#include "stages/tugofwar/tug_feedback.h"

namespace tugofwar {

namespace {

nf::Animator* animator_of(const nf::RigidBody& body) { return body.get_component<nf::Animator>(); }

}  // namespace

void pullControl::StartGame() {
    startGame = true;
    // Pointers to the two lists let one loop serve both teams without copying them; members whose
    // handle is empty are skipped.
    for (const auto* team : {&enemyRb, &playerRb})
        for (const auto& rb : *team)
            if (auto* body = rb.get()) game::ragdoll::set_trigger(animator_of(*body), texts::trigger_pull);
    if (auto* a = yellingAudio.get()) a->play();
}

void pullControl::update() {
    if (!startGame || gameEnd) return;
    const auto& input = engine().input();
    const float dt = static_cast<float>(engine().time().delta);
    if (input.pointer_down()) {
        // One step per tap, on the frame the finger lands: holding on adds nothing.
        move_by(pullSpeed * dt);
        if (auto* f = feedback.get()) f->Pulled();
    } else if (!input.pointer_held()) {
        // A finger that stays down matches neither branch, so the assembly holds its place; the
        // drift is a speed per second, scaled by frame time.
        move_by(-tuning::drift_speed * dt);
    }
}

// The direction comes from the zone, not from moveObj, so positive units lead towards the player's
// side however the assembly itself is turned.
void pullControl::move_by(float units) {
    if (auto* m = moveObj.get()) m->transform().translate(transform().forward() * units);
}

void pullControl::on_trigger_enter(nf::Collider& other) {
    const nf::GameObject& g = other.game_object();
    // lose() sets gameEnd at once, so when several members enter together the first contact
    // handled decides and the rest fall through.
    if (g.compare_tag(texts::tag_player) && !gameEnd) lose();
    if (g.compare_tag(texts::tag_enemy) && !gameEnd) win();
}

namespace {
// The stage manager's shared flag follows the match's own, so whatever waits on the
// level being decided (the result flow's driver, other actors) sees it.
void mark_decided() {
    if (auto* gm = game::Gamemanager::Instance.get()) gm->gameOver = true;
}
}  // namespace

void pullControl::lose() {
    gameEnd = true;
    mark_decided();
    engine().log().info(texts::log_loose);
    // The sign is the reverse of the one in win(), because the teams stand on opposite sides of
    // the gap and each must fly towards it.
    fling(playerRb, -tuning::result_push);
    drop_rope();
    cheer(enemyRb);
    if (auto* a = Leveranim.get()) a->set_enabled(true);
    if (auto* hud = game::canvasmanager::Instance.get()) {
        hud->set_fail_line(texts::fail_line);
        hud->Fail(tuning::result_delay);
    }
    if (auto* a = yellingAudio.get()) a->stop();
    if (auto* f = feedback.get()) f->Decided();
    auto* me = engine().find_component<player_pull>();
    game::fx::player_lost(engine(), {.figure = me ? &me->game_object() : nullptr});
}

void pullControl::win() {
    gameEnd = true;
    mark_decided();
    fling(enemyRb, tuning::result_push);
    drop_rope();
    cheer(playerRb);
    if (auto* hud = game::canvasmanager::Instance.get()) hud->Win(tuning::result_delay);
    if (auto* a = Leveranim.get()) a->set_enabled(true);
    if (auto* a = yellingAudio.get()) a->stop();
    engine().log().info(texts::log_win);
    if (auto* f = feedback.get()) f->Decided();
    auto* me = engine().find_component<player_pull>();
    // The effect is placed one unit above the player's figure, or at this zone when no player_pull
    // is found.
    game::fx::player_won(engine(), {.at = me ? me->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f) : transform().position()});
}

void pullControl::fling(const std::vector<nf::Handle<nf::RigidBody>>& team, float push) const {
    const glm::vec3 forward = transform().forward();
    for (const auto& rb : team) {
        auto* body = rb.get();
        if (!body) continue;
        if (auto* anim = animator_of(*body)) anim->set_enabled(false);
        body->set_use_gravity(true);
        // The body must leave kinematic mode before the impulse, since forces do not move a
        // kinematic body.
        body->set_kinematic(false);
        body->add_force(push * forward, nf::ForceMode::impulse);
        if (auto* cry = body->get_component<nf::AudioSource>()) cry->play();
    }
}

// The segments get gravity but no push, so the rope simply falls where the match ended.
void pullControl::drop_rope() const {
    for (const auto& rb : rope) {
        if (auto* segment = rb.get()) {
            segment->set_use_gravity(true);
            segment->set_kinematic(false);
        }
    }
}

void pullControl::cheer(const std::vector<nf::Handle<nf::RigidBody>>& team) {
    for (const auto& rb : team)
        if (auto* body = rb.get()) game::ragdoll::set_trigger(animator_of(*body), texts::trigger_victory);
}

}  // namespace tugofwar
