/*
 * Runs the level countdown and the red lights that hang on it. Each frame update() lowers timer
 * until the level is decided; when it falls to buzztimer, turnhead goes up and TurnHead() runs as
 * a routine beside the countdown. That routine halts, shoots at and restarts the field, then draws
 * the next buzztimer and clears turnhead, which lets update() begin another.
 */
#include "stages/redlight/detector.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "stages/common/player_lvl1.h"
#include "stages/common/moments.h"
#include "stages/redlight/redlight_texts.h"
#include "stages/redlight/soilder.h"

namespace redlight {

using game::Gamemanager;
using game::canvasmanager;
using game::player_lvl1;


void Detector::start() {
    auto& random = engine().random();
    // A mark on the countdown, not a delay: with timer at 60 and a draw of 5, the first red light
    // comes when 55 s remain.
    buzztimer = timer - random.range(timing::first_buzz_min, timing::first_buzz_max);

    guards.clear();
    if (auto* parent = guardParent.get())
        for (std::size_t i = 0; i < parent->child_count(); ++i)
            guards.emplace_back(parent->child(i)->get_component<soilder>());

    Player = engine().find_component<player_lvl1>();
}

std::string Detector::time_text(float seconds) {
    // The negated test also catches NaN, along with zero and the slightly negative timer that the
    // last subtraction can leave. Otherwise both parts round down, so 65.9 gives 1:5.
    if (!(seconds > 0.0f)) return "0:0";
    const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
    const int rest = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
    return fmt::format("{}:{}", minutes, rest);
}

void Detector::update() {
    auto* gm = Gamemanager::Instance.get();
    if (!gm || gm->gameOver || !gm->startLevel) return;

    if (auto* text = timerText.get()) text->text = time_text(timer);

    // turnhead goes up before the routine starts, because buzztimer stays at or above timer during
    // the whole sequence and would start another one every frame.
    if (!turnhead && buzztimer >= timer) {
        turnhead = true;
        engine().log().info(texts::log_turn_head);
        start_routine(TurnHead(), std::string(texts::log_turn_head));
    }

    if (timer > 0.0f) {
        timer -= static_cast<float>(engine().time().delta);
    } else {
        timer = 0.0f;
        if (auto* hud = canvasmanager::Instance.get()) {
            hud->set_fail_line(texts::fail_line_time);
            hud->Fail(timing::time_fail_delay);
        }
        gm->gameOver = true;
        game::fx::player_lost(engine());
    }
}

void Detector::set_eyes(bool shown) {
    if (auto* head = dollHead.get())
        if (auto* eyes = head->child(0)) eyes->set_active(shown);
}

nf::Routine Detector::TurnHead() {
    auto& random = engine().random();

    // 0.0 s: the doll sings and turns to face the field.
    if (auto* a = audio.get()) a->play();
    if (auto* head = dollHead.get()) nf::tween::rotate(engine(), head->transform(), watchPose, timing::head_turn);
    set_eyes(true);
    co_await nf::wait_seconds(timing::wait_turn);

    // 0.5 s: the crowd freezes, the lot is drawn, moving now means being caught.
    if (auto* gm = Gamemanager::Instance.get()) {
        // StopAI must come first: it walks the running list, and Alert takes the marked runners
        // off that list, so in the other order StopRun would miss them.
        gm->StopAI();
        gm->Alert();
        gm->stopmovement = true;
    }
    co_await nf::wait_seconds(timing::wait_freeze);

    // 1.2 s: the guards open fire, one after another.
    start_routine(ShootSoilders(), "ShootSoilders");
    co_await nf::wait_seconds(timing::wait_volley);

    // 1.5 s: the shooting moment.
    if (auto* p = Player.get()) p->DeadMethod();
    if (auto* gm = Gamemanager::Instance.get()) gm->DestroyAI();
    co_await nf::wait_seconds(timing::wait_shooting);

    // 2.5 s: green light again.
    auto* gm = Gamemanager::Instance.get();
    if (gm) gm->stopmovement = false;
    if (auto* head = dollHead.get()) nf::tween::rotate(engine(), head->transform(), awayPose, timing::head_turn);
    set_eyes(false);
    turnhead = false;
    // No wait separates this from clearing turnhead, so update() never meets a lowered flag with
    // the old mark, which would start a red light at once.
    buzztimer = timer - static_cast<float>(random.range(timing::green_min, timing::green_end));
    const float restart = random.range(timing::restart_min, timing::restart_max);
    if (gm) gm->StartAI(restart);
    StopSoilders();
}

nf::Routine Detector::ShootSoilders() {
    const auto volley = guards;  // the list is fixed at start; a copy keeps the walk safe
    for (auto& guard : volley) {
        // The wait comes first, so the third guard fires three intervals in.
        co_await nf::wait_seconds(timing::shot_interval);
        if (auto* g = guard.get()) g->Shoot();
    }
}

void Detector::StopSoilders() {
    for (auto& guard : guards)
        if (auto* g = guard.get()) g->Stop();
}

}  // namespace redlight
