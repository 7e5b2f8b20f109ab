/*
 * Runs one round of the egg guess as a chain of callbacks: StartGame draws the outcome and fills
 * the buttons, PlayDice throws the egg, and the end of each movement starts the next step, through
 * open_egg and raise_outcome to CheckResult. The chain carries `win` and `player_chose`, so
 * StartGame has to run before PlayDice for the final comparison to mean anything. If the egg or
 * the reveal object is gone when a step needs it, the chain stops there and no result is declared.
 */
#include "stages/dice/dice_soilder.h"

#include <array>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/bind.h"
#include "engine/tween/tween.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "stages/common/feedback.h"
#include "stages/common/moments.h"
#include "stages/common/ragdoll.h"
#include "stages/dice/dice_player.h"
#include "stages/dice/dice_texts.h"

namespace dice {

namespace {

void show(const nf::Handle<nf::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->set_active(shown);
}

void show_child(const nf::Handle<nf::GameObject>& parent, int i) {
    if (auto* p = parent.get())
        if (auto* c = p->child(static_cast<std::size_t>(i))) c->set_active(true);
}

void set_picture(const std::vector<nf::Handle<outcome_picture>>& images, std::size_t button,
                 const std::vector<std::shared_ptr<const Sprite>>& sprites, int outcome) {
    // A button without an image or an outcome without a picture changes nothing, so a short list
    // is not read past its end.
    if (button >= images.size() || outcome < 0 || static_cast<std::size_t>(outcome) >= sprites.size()) return;
    if (auto* img = images[button].get()) img->set_sprite(sprites[static_cast<std::size_t>(outcome)]);
}

}  // namespace

void diceSoilder::start() {
    if (auto* a = anim.get()) a->set_float(texts::float_blend, timing::guard_ready_blend);
}

void diceSoilder::StartGame() {
    show(playCam, true);
    auto& rng = engine().random();
    // The upper bound is exclusive, so this gives 0, 1 or 2, one for each child of the two
    // displays.
    result = rng.range(0, 3);
    // show_child only switches things on, so the children must start hidden. The reveal's parent
    // is itself shown later, by open_egg.
    show_child(FinalOb, result);
    show_child(FinalOb2, result);

    // The two other outcomes in ascending order, one of them picked.
    std::array<int, 2> others{};
    // With result 1 this fills others with {0, 2}. As result is in 0..2, exactly two values pass
    // the test and k stays inside the array.
    for (int o = 0, k = 0; o < 3; ++o)
        if (o != result) others[static_cast<std::size_t>(k++)] = o;
    otherResult = others[static_cast<std::size_t>(rng.range(0, 2))];

    // c is the button that gets the true outcome. With result 2, otherResult 0 and c 1, button 0
    // shows picture 0, button 1 shows picture 2, and win is 1.
    const int c = rng.range(0, 2);
    win = c;
    set_picture(list_img_btn, 0, list_sprite, c == 1 ? otherResult : result);
    set_picture(list_img_btn, 1, list_sprite, c == 1 ? result : otherResult);
    start_routine(showButtonChose(), "showButtonChose");
}

nf::Routine diceSoilder::showButtonChose() {
    // The panel comes up while the lamp is still meant to be lit: 1.0 s against lamp_seconds of
    // 1.6.
    co_await nf::wait_seconds(timing::panel_delay);
    show(ChoseType, true);
}

void diceSoilder::PlayDice(int chose) {
    player_chose = chose;
    nf::GameObject* egg = ob_play.get();
    if (!egg) return;
    nf::Engine& e = engine();
    const float r = static_cast<float>(e.random().range(timing::spin_y_min, timing::spin_y_end));
    // x and z make whole turns (1800 is five, 1440 is four); only y ends at a random angle. The
    // 1.8 s equal the rise plus the settling, so the spin runs on while the egg opens and sinks.
    nf::tween::rotate_local(e, egg->transform(), {timing::spin_x, r, timing::spin_z}, timing::spin_seconds,
                            nf::RotateMode::full)
        .ease(nf::Ease::out_sine);
    nf::tween::move_local_y(e, egg->transform(), timing::rise_y, timing::rise_seconds)
        .ease(nf::Ease::out_sine)
        .on_complete(nf::bind(nf::Handle<diceSoilder>(this), &diceSoilder::open_egg));
}

void diceSoilder::open_egg() {
    nf::GameObject* egg = ob_play.get();
    if (!egg) return;
    if (auto* body = egg->child(0)) body->set_active(false);
    show(FinalOb, true);
    ShowEffectDrop();
    // The shell gives: a small jolt, a crack and a pop as the outcome shows.
    game::fx::shake(engine(), {.strength = 0.15f, .duration = 0.25f});
    game::fx::haptic(engine(), game::fx::Haptic::tick);
    game::fx::sound(engine(), nf::synth::crack(), 0.6f);
    game::fx::sound(engine(), nf::synth::pop(), 0.5f);
    nf::tween::move_local_y(engine(), egg->transform(), timing::settle_y, timing::settle_seconds)
        .ease(nf::Ease::out_sine)
        .on_complete(nf::bind(nf::Handle<diceSoilder>(this), &diceSoilder::raise_outcome));
}

void diceSoilder::raise_outcome() {
    nf::GameObject* reveal = FinalOb.get();
    if (!reveal) return;
    reveal->transform().set_local_position({0.0f, timing::reveal_start_y, 0.0f});
    nf::tween::move_local_y(engine(), reveal->transform(), timing::reveal_y, timing::reveal_seconds)
        .ease(nf::Ease::out_sine)
        .on_complete(nf::bind(nf::Handle<diceSoilder>(this), &diceSoilder::CheckResult));
}

void diceSoilder::ShowEffectDrop() {
    nf::GameObject* egg = ob_play.get();
    nf::GameObject* shell = egg ? egg->child(1) : nullptr;
    if (!shell) return;
    // Frees each direct child of the shell: gravity and a non-kinematic body let it fall, and a
    // collider that is no longer a trigger lets it land on things. A piece without a body or
    // collider just skips that part.
    for (std::size_t i = 0; i < shell->child_count(); ++i) {
        nf::GameObject* piece = shell->child(i);
        if (auto* body = piece->get_component<nf::RigidBody>()) {
            body->set_use_gravity(true);
            body->set_kinematic(false);
        }
        if (auto* collider = piece->get_component<nf::MeshCollider>()) collider->set_trigger(false);
    }
}

void diceSoilder::CheckResult() {
    // Either way the level is decided now; the fail path says so too, or nothing that
    // waits for a decided level would ever see this one end.
    if (auto* gm = game::Gamemanager::Instance.get()) gm->gameOver = true;
    auto* me = engine().find_component<dice_player>();
    if (win == player_chose) {
        show(popEffect, true);
        game::fx::player_won(engine(), {.at = me ? me->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(0.0f),
                                        .figure = me ? &me->game_object() : nullptr, .hop = true});
        // CandyWin asks for the panel with a further 3 s delay, so it is due about 4 s after the
        // check.
        invoke(std::string(texts::call_win), timing::win_view_delay, &diceSoilder::CandyWin);
    } else {
        Die();
        if (auto* hud = game::canvasmanager::Instance.get()) {
            hud->set_fail_line(texts::fail_line);
            hud->Fail(timing::fail_delay);
        }
        game::fx::player_lost(engine(), {.figure = me ? &me->game_object() : nullptr});
    }
}

void diceSoilder::CandyWin() {
    show(finalCam, true);
    if (auto* hud = game::canvasmanager::Instance.get()) hud->Win(timing::win_delay);
}

// Only starts the firing clip; the gun and the muzzle effect appear when that clip's events call
// TurnOnGun and Shoot.
void diceSoilder::Die() {
    if (auto* a = bgAudio.get()) a->stop();
    if (auto* a = audio.get()) a->stop();
    show(playCam, false);
    game::ragdoll::set_trigger(anim.get(), texts::trigger_fire);
}

void diceSoilder::TurnOnGun() { show(gun, true); }

void diceSoilder::Shoot() { show(gunEffect, true); }

}  // namespace dice
