#include "stages/fall/player_control.h"

#include <string>

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "shell/gamemanager.h"
#include "stages/common/haptics.h"
#include "stages/common/moments.h"
#include "stages/fall/game_manager.h"
#include "stages/fall/fall_texts.h"
#include "stages/fall/feedback_player.h"
#include "stages/fall/transition.h"

namespace fall {

namespace {
void transition(const nf::Handle<nf::GameObject>& h, bool in) {
    auto* g = h.get();
    if (!g) return;
    if (auto* t = g->get_component<Transition>()) {
        in ? t->In() : t->Out();
    } else {
        g->set_active(in);
    }
}
}  // namespace

void PlayerControl::awake() {
    for (auto& h : hair) h.attach(engine());
}

void PlayerControl::start() {
    rigidbody = get_component<nf::RigidBody>();
    // A stored choice beyond the models shows the first one rather than none.
    int a = engine().store().get_int(texts::key_current_character, 0);
    if (a < 0 || a >= static_cast<int>(Players.size())) a = 0;
    if (!Players.empty()) {
        SelectedPlayer = Players[static_cast<std::size_t>(a)];
        if (auto* p = SelectedPlayer.get()) {
            p->set_active(true);
            anim = p->get_component_in_children<nf::Animator>();
        }
    }
    if (auto* spawn = engine().find_with_tag(texts::tag_spawn)) {
        Spawn = spawn;
        transform().set_position(spawn->transform().position());
    }
    sticks_in();
    if (auto* a_ = anim.get()) a_->set_bool(texts::bool_down, true);
    if (auto* rb = rigidbody.get()) {
        rb->drag = timing::brake_drag;
        rb->set_sleep_threshold(0.0f, 0.0f);
        // Braking alone still creeps down; held in the air until the release, the figure
        // is where the start left it however long the menu stays open.
        rb->set_use_gravity(false);
        rb->set_velocity(glm::vec3(0.0f));
    }
}

void PlayerControl::update() {
    for (auto& h : hair) h.update(engine(), game::HairGate::before_start_shop_closed);
    auto* gm = game::Gamemanager::Instance.get();
    if (!gm || !gm->startLevel) return;
    auto* rb = rigidbody.get();
    if (!rb) return;
    if (auto* run = GameManager::instance.get(); run && (run->GameEnd || run->GameEndWin)) {
        rb->drag = run->GameEndWin ? timing::brake_drag : 0.0f;
        rb->wake_up();
        return;
    }
    rb->wake_up();
    const auto& in = engine().input();
    if (in.pointer_down()) {
        sticks_in();
        if (auto* t = text.get()) t->PlayFeedbacks();
        if (auto* a = anim.get()) a->set_bool(texts::bool_down, true);
        rb->drag = timing::brake_drag;
        rb->wake_up();
        // The sticks bite: felt as a tap, heard as a wooden tick.
        game::fx::haptic(engine(), game::fx::Haptic::tick);
        game::fx::sound(engine(), nf::synth::tick(), 0.5f);
    }
    if (in.pointer_up()) {
        rb->drag = 0.0f;
        sticks_out();
        if (auto* a = anim.get()) a->set_bool(texts::bool_down, false);
        rb->wake_up();
        // Let go: a soft pop as the sticks fold in and the drop begins.
        game::fx::sound(engine(), nf::synth::pop(), 0.35f);
    }
}

void PlayerControl::startGameFall() {
    if (auto* rb = rigidbody.get()) {
        rb->drag = 0.0f;
        rb->set_use_gravity(true);
    }
    sticks_out();
    if (auto* a = anim.get()) a->set_bool(texts::bool_down, false);
    if (auto* rb = rigidbody.get()) rb->wake_up();
}

void PlayerControl::sticks_in() {
    transition(LeftStick, true);
    transition(RightStick, true);
    transition(stickMan, true);
}

void PlayerControl::sticks_out() {
    transition(LeftStick, false);
    transition(RightStick, false);
    transition(stickMan, false);
}

}  // namespace fall
