#include "stages/glassbridge/glass_player.h"

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "stages/common/haptics.h"
#include "stages/common/moments.h"
#include "stages/glassbridge/glass_cntrl.h"
#include "stages/glassbridge/glassbridge_texts.h"

namespace glassbridge {

namespace {
// The stage manager's shared flag follows the figure's own, so whatever waits on the
// level being decided (the result flow's driver, other actors) sees it.
void mark_decided() {
    if (auto* gm = game::Gamemanager::Instance.get()) gm->gameOver = true;
}
}  // namespace

void glassPlayer::awake() { hair.attach(engine()); }

// IsKinematic works through rbs, so the bodies are collected first. The figure stays kinematic,
// moved by tweens, until break_through releases it.
void glassPlayer::start() {
    rbs.collect(game_object());
    IsKinematic(true);
}

void glassPlayer::update() { hair.update(engine(), game::HairGate::before_start_shop_closed); }

void glassPlayer::Movement(bool right) {
    const glassCntrl* bridge = GlassCntrl.get();
    // canJump reads the other way round from its name: true means a jump is under way, so it
    // refuses the input here.
    if (isDead || canJump || gameOver || !bridge || !bridge->startGame) return;
    canJump = true;
    game::ragdoll::set_trigger(anim.get(), texts::trigger_jump);
    jump_to(transform().position().z + tuning::row_step, tuning::glass_y, right ? tuning::column_x : -tuning::column_x);
    if (auto* a = Jumpaudio.get()) a->play();
}

// Does not pass through Movement's checks, because gameOver is already set when it is called and
// would refuse the jump. X goes back to 0, the middle between the two columns.
void glassPlayer::EndMovement() {
    if (auto* g = indicator.get()) g->set_active(false);
    game::ragdoll::set_trigger(anim.get(), texts::trigger_jump_goal);
    jump_to(transform().position().z + tuning::row_step, tuning::platform_y, 0.0f);
    if (auto* hud = game::canvasmanager::Instance.get()) hud->Win(tuning::win_delay);
}

// Z and X over the whole jump, Y up to the peak and then down to `land_y`; the rig
// follows in Z and Y. The rig's Z tween ends the jump.
void glassPlayer::jump_to(float z, float land_y, float x) {
    nf::Engine& e = engine();
    nf::Transform& me = transform();
    nf::tween::move_z(e, me, z, tuning::jump_time);
    if (nf::GameObject* rig = camObj.get()) {
        nf::Transform& cam = rig->transform();
        const bool onto_glass = land_y == tuning::glass_y;
        nf::tween::move_z(e, cam, z, tuning::jump_time).on_complete([self = nf::Handle<glassPlayer>(this), onto_glass] {
            auto* p = self.get();
            if (!p) return;
            p->canJump = false;
            if (onto_glass && !p->isDead) p->landed_safe();
        });
        nf::tween::move_y(e, cam, tuning::peak_y, tuning::half_jump);
        nf::tween::move_y(e, cam, land_y, tuning::half_jump).delay(tuning::half_jump);
    }
    nf::tween::move_y(e, me, tuning::peak_y, tuning::half_jump);
    nf::tween::move_y(e, me, land_y, tuning::half_jump).delay(tuning::half_jump);
    nf::tween::move_x(e, me, x, tuning::jump_time);
}

// Still standing on the pane: a light tap under the feet and a note one step higher for
// every row crossed, so the way across climbs a scale.
void glassPlayer::landed_safe() {
    game::fx::haptic(engine(), game::fx::Haptic::tick);
    game::fx::sound(engine(), nf::synth::rising_note(m_rows_landed), 0.6f);
    ++m_rows_landed;
}

void glassPlayer::on_trigger_enter(nf::Collider& other) {
    nf::GameObject& g = other.game_object();
    if (g.compare_tag(texts::tag_break) && !isDead) break_through(g);
    if (g.compare_tag(texts::tag_untagged) && g.name() == texts::final_name) {
        engine().log().info(texts::log_win);
        gameOver = true;
        mark_decided();
        if (auto* p = popEffect.get()) p->set_active(true);
        game::fx::player_won(engine(), {.at = transform().position() + glm::vec3(0.0f, 1.0f, 0.0f)});
        EndMovement();
    }
}

void glassPlayer::break_through(nf::GameObject& pane) {
    if (auto* a = audio.get()) a->play();
    if (auto* i = indicator.get()) i->set_active(false);
    isDead = true;
    mark_decided();
    engine().log().info(texts::log_die);
    if (auto* glass = pane.get_component<nf::MeshRenderer>()) glass->set_enabled(false);
    if (nf::GameObject* shards = pane.child(0)) shards->set_active(true);
    if (auto* cam = finalCam.get()) cam->set_active(true);
    IsKinematic(false);
    if (auto* hud = game::canvasmanager::Instance.get()) {
        hud->set_fail_line(texts::fail_line);
        hud->Fail(tuning::fail_delay);
    }
    game::fx::player_lost(engine(), {.figure = &game_object()});
}

}  // namespace glassbridge
