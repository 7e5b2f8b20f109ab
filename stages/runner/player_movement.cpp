/*
 * Steers the model sideways from the first finger that is still down. update checks the run state
 * and that await_events has seen GameEvents; MovePlayer then turns the finger's place into
 * _finalPos, moves _currentPos part of the way there and writes it to the model. Both offsets
 * outlive the touch, so lifting the finger holds the model where it is.
 */
#include "stages/runner/player_movement.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "stages/runner/game_events.h"
#include "stages/runner/runner_texts.h"

namespace runner {


namespace {

const nf::Touch* first_touch_down(const nf::Input& input) {
    for (const auto& t : input.touches())
        if (t.phase != nf::TouchPhase::ended) return &t;
    return nullptr;
}

}  // namespace

void PlayerMovement::on_enable() { start_routine(await_events(), "await_events"); }

// on_enable starts the wait afresh, so steering stays off until GameEvents has been seen again.
void PlayerMovement::on_disable() { m_observing = false; }

nf::Routine PlayerMovement::await_events() {
    co_await nf::wait_until([] { return static_cast<bool>(GameEvents::instance); });
    m_observing = true;
}

void PlayerMovement::update() {
    if (finish_road) nf::tween::rotate_local(engine(), transform(), {0.0f, 0.0f, -90.0f}, 0.2);
    GameEvents* ev = GameEvents::instance.get();
    if (!m_observing || !ev || !first_touch_down(engine().input())) return;
    if (ev->gameStarted().value() && !ev->gameLost().value() && !ev->gameWon().value()) MovePlayer();
}

void PlayerMovement::MovePlayer() {
    const nf::Input& input = engine().input();
    const nf::Touch* touch = first_touch_down(input);
    if (stop_game || !touch) return;
    // A finger that has just landed or rests sets no new target; the model keeps closing in on the
    // last one.
    if (touch->phase == nf::TouchPhase::moved) {
        const int w = static_cast<int>(input.screen_size().x);
        // The whole width steers: the edges give the full offset, so a thumb need not find
        // a quarter line to reach the road's side.
        const float n = std::clamp((touch->position.x - static_cast<float>(w / 2)) / (static_cast<float>(w) * 0.5f), -1.0f, 1.0f);
        // On a screen 800 wide, x = 600 gives (600 - 400) / 400 = 0.5, a target of 0.75 with
        // limitX 1.5.
        _finalPos = n * limitX;
    }
    // At speed 6 a 0.02 s frame closes 12% of the gap.
    _currentPos += (_finalPos - _currentPos) * static_cast<float>(engine().time().delta) * sidewaySpeed;
    _currentPos = std::clamp(_currentPos, -limitX, limitX);
    if (auto* model = playerModel.get()) {
        nf::Transform& t = model->transform();
        t.set_local_position({t.local_position().x, _currentPos, 0.0f});
    }
    if (auto* b = body.get()) {
        // The lean follows the side the model is on, not its direction of travel.
        const float lean = _currentPos < -timing::lean_threshold  ? timing::lean_degrees
                           : _currentPos > timing::lean_threshold ? -timing::lean_degrees
                                                                  : 0.0f;
        nf::tween::rotate_local(engine(), b->transform(), {0.0f, lean, 0.0f}, timing::lean_time).ease(nf::Ease::out_sine);
    }
}

}  // namespace runner
