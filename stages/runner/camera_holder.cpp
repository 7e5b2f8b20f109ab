/*
 * Each frame the rig takes the runner's pitch and heading plus its own starting angles, with roll
 * forced to zero; after a win or loss it keeps its last rotation.
 */
#include "stages/runner/camera_holder.h"

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "stages/runner/game_events.h"

namespace runner {

void CameraHolder::awake() { initRotation = transform().euler_angles(); }

void CameraHolder::update() {
    nf::tween::kill(engine(), transform());
    auto* ev = GameEvents::instance.get();
    if (ev && (ev->gameWon().value() || ev->gameLost().value())) return;
    auto* p = player.get();
    if (!p) return;
    const glm::vec3 e = p->transform().euler_angles();
    transform().set_euler_angles({e.x + initRotation.x, e.y + initRotation.y, 0.0f});
}

}  // namespace runner
