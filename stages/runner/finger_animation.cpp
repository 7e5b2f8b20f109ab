/*
 * Keeps a sideways slide going by chaining tweens: each completion flips the direction flag and
 * starts the next one, so no per-frame update is needed.
 */
#include "stages/runner/finger_animation.h"

#include "engine/engine.h"
#include "engine/tween/tween.h"

namespace runner {

void FingerAnimation::awake() {
    rect = get_component<nf::UiRect>();
    MoveToDestination();
}

void FingerAnimation::MoveToDestination() {
    auto* to = destinations[movingLeft ? 1 : 0].get();
    if (!rect || !to || speed <= 0.0f) return;
    const glm::vec3 from = transform().local_position(), goal = to->transform().local_position();
    const float d = glm::length(glm::vec2(goal.x - from.x, goal.y - from.y));
    // The callback may outlive this component, so it holds a handle and does nothing once the
    // component is gone.
    const nf::Handle<FingerAnimation> self(this);
    // Only x moves: a height difference between the ends lengthens the sweep's time only.
    nf::tween::move_local_x(engine(), transform(), goal.x, d / speed).ease(nf::Ease::out_sine).on_complete([self] {
        if (auto* me = self.get()) {
            me->movingLeft = !me->movingLeft;
            me->MoveToDestination();
        }
    });
}

}  // namespace runner
