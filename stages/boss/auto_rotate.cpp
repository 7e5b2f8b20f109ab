/*
 * Sets a prop spinning with one endless tween, begun at start.
 */
#include "stages/boss/auto_rotate.h"

#include "engine/engine.h"
#include "engine/tween/tween.h"

namespace boss {

void auto_Rotate::start() { animation(); }

void auto_Rotate::animation() {
    // Linear ease keeps the speed even where one turn meets the next.
    nf::tween::rotate(engine(), transform(), {0.0f, 0.0f, 360.0f}, time_rotate, nf::RotateMode::full)
        .ease(nf::Ease::linear)
        .loops(-1);
}

}  // namespace boss
