#include "stages/boss/auto_move_knife.h"

#include "engine/engine.h"
#include "engine/scene/bind.h"
#include "engine/tween/tween.h"

namespace boss {

namespace {
constexpr double stroke_half = 0.5;  // seconds out, and seconds back
}

void autoMoveKnife::start() { animation(); }

void autoMoveKnife::animation() {
    // Both halves are made now; the return waits out the dip.
    nf::Engine& e = engine();
    nf::tween::move_local_y(e, transform(), moveY, stroke_half).delay(delaytime).ease(nf::Ease::out_sine);
    nf::tween::move_local_y(e, transform(), orinY, stroke_half)
        .delay(delaytime + stroke_half)
        .ease(nf::Ease::out_sine)
        .on_complete(nf::bind(nf::Handle<autoMoveKnife>(this), &autoMoveKnife::animation));
}

}  // namespace boss
