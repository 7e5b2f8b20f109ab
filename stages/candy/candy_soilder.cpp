/*
 * Runs the candy level from the start button to the win or loss. StartGame picks the candy from
 * the saved count and opens the gate that update waits for. Each frame then counts the outer
 * pieces, runs the countdown, gives the late warning and checks for a cleared candy, in that
 * order. Both endings set Gamemanager's gameOver, which stops update, so each is carried out once.
 * Die plays the shooting, whose clip events call back into TurnOnGun and Shoot.
 */
#include "stages/candy/candy_soilder.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "shell/keys.h"
#include "stages/candy/player_candy.h"
#include "stages/common/moments.h"
#include "stages/candy/candy_texts.h"

namespace candy {

namespace {

// An empty or expired handle is skipped, so a scene may leave out a camera, hint or effect.
void set_shown(const nf::Handle<nf::GameObject>& h, bool shown) {
    if (auto* g = h.get()) g->set_active(shown);
}

void stop(const nf::Handle<nf::AudioSource>& h) {
    if (auto* a = h.get()) a->stop();
}

}  // namespace

void candySoilder::awake() {
    // The firing clip calls these by name; a guard that is gone hears nothing.
    if (auto* a = anim.get()) {
        nf::Handle<candySoilder> self(this);
        a->on_event(std::string(texts::event_turn_on_gun), [self] {
            if (auto* s = self.get()) s->TurnOnGun();
        });
        a->on_event(std::string(texts::event_shoot), [self] {
            if (auto* s = self.get()) s->Shoot();
        });
    }
}

// Overrides the timer the scene stored, but only when the saved count equals that one value
// exactly.
void candySoilder::start() {
    if (auto* a = anim.get()) a->set_float(texts::param_blend, timing::blend_ready);
    if (engine().store().get_int(game::keys::candy, game::keys::default_candy) == timing::long_timer_candy_count)
        timer = timing::timer_long;
}

void candySoilder::StartGame() {
    set_shown(playCam, true);
    set_shown(boxObj, false);

    auto& store = engine().store();
    nf::GameObject* candies = objectsParent.get();
    const int count = candies ? static_cast<int>(candies->child_count()) : 0;
    if (count == 0) return;  // a scene without candies has nothing to play
    int c = store.get_int(game::keys::candy, game::keys::default_candy);
    // Once every shape has been passed (or a damaged count), one at random.
    if (c >= count || c < 0) c = engine().random().range(0, count);
    m_chosen = c;

    nf::GameObject* chosen = candies->child(static_cast<std::size_t>(c));
    chosen->set_active(true);
    if (nf::GameObject* finals = FinalobjectsParent.get())
        if (nf::GameObject* f = finals->child(static_cast<std::size_t>(c))) f->set_active(true);

    // Child 1 holds the pieces around the shape; their number now is the baseline for hiding the
    // hint.
    piece = chosen->child(1);
    TotalPiecesCount = piecesCount = piece ? static_cast<int>(piece->child_count()) : 0;
    startGame = true;

    auto* gm = game::Gamemanager::Instance.get();
    if (store.get_int(game::keys::levelshow, 1) == timing::tutorial_levelshow && gm &&
        gm->levels == game::stages::candy && tutorial)
        set_shown(tutorial, true);
}

void candySoilder::update() {
    auto* gm = game::Gamemanager::Instance.get();
    if (!startGame || !gm || gm->gameOver) return;
    count_pieces();
    run_countdown(static_cast<float>(engine().time().delta));
    warn_under_ten();
    // The countdown may have decided the level in this same frame: the time-out came
    // first, so the last piece going with it does not also win.
    finish_if_cleared(gm->gameOver);
}

// A broken piece has to leave this parent to count as gone; hiding it is not enough.
void candySoilder::count_pieces() {
    nf::GameObject* p = piece.get();
    piecesCount = p ? static_cast<int>(p->child_count()) : 0;
    if (piecesCount < TotalPiecesCount) set_shown(tutorial, false);
}

// Shows the time before subtracting the frame, without padding: 65.4 reads "1:5". The frame that
// takes the timer to zero or below still returns early, so the loss comes on the next update and a
// last piece broken in between still wins.
void candySoilder::run_countdown(float dt) {
    auto* text = timerText.get();
    if (timer > 0.0f) {
        const int minutes = static_cast<int>(std::floor(timer / 60.0f));
        const int seconds = static_cast<int>(std::floor(std::fmod(timer, 60.0f)));
        timer -= dt;
        if (text) text->text = std::to_string(minutes) + ":" + std::to_string(seconds);
        return;
    }
    stop(bgAudio);
    if (text) text->text = std::string(texts::time_up_text);
    if (auto* hud = game::canvasmanager::Instance.get()) {
        hud->set_fail_line(texts::fail_line_time);
        hud->Fail(timing::time_fail_delay);
    }
    if (text) text->set_enabled(false);
    if (auto* gm = game::Gamemanager::Instance.get()) gm->gameOver = true;
    auto* me = engine().find_component<player_candy>();
    game::fx::player_lost(engine(), {.figure = me ? &me->game_object() : nullptr});
}

void candySoilder::warn_under_ten() {
    // timerOn makes the red text and the buzzer happen once.
    if (timer >= timing::warn_below || timerOn) return;
    if (auto* text = timerText.get()) text->color = {1.0f, 0.0f, 0.0f, 1.0f};
    timerOn = true;
    if (auto* a = audio.get()) a->play();
}

void candySoilder::finish_if_cleared(bool decided_before) {
    if (piecesCount != 0 || decided_before) return;
    stop(bgAudio);
    stop(audio);
    if (auto* text = timerText.get()) text->set_enabled(false);
    if (auto* gm = game::Gamemanager::Instance.get()) gm->gameOver = true;
    set_shown(popEffect, true);
    auto* me = engine().find_component<player_candy>();
    game::fx::player_won(engine(), {.at = me ? me->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(0.0f)});
    // The delay leaves the confetti in the play view before CandyWin changes the camera.
    invoke(std::string(texts::call_candy_win), timing::win_call_delay, &candySoilder::CandyWin);
}

void candySoilder::TurnOnGun() { set_shown(gun, true); }

void candySoilder::Shoot() { set_shown(gunEffect, true); }

void candySoilder::CandyWin() {
    set_shown(finalCam, true);
    if (auto* hud = game::canvasmanager::Instance.get()) hud->Win(timing::win_delay);
}

// Hiding the play camera brings back the front view, where the warden can be seen firing. gameOver
// and the fail screen are not touched here.
void candySoilder::Die() {
    stop(bgAudio);
    stop(audio);
    if (auto* text = timerText.get()) text->set_enabled(false);
    set_shown(playCam, false);
    if (auto* a = anim.get()) a->set_trigger(texts::param_fire);
}

}  // namespace candy
