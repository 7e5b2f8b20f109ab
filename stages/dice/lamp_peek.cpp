/*
 * Counts from the first update that sees startLevel set, then hides its objects once and goes
 * idle.
 */
#include "stages/dice/lamp_peek.h"

#include "engine/engine.h"
#include "shell/gamemanager.h"

namespace dice {

void lamp_peek::update() {
    if (m_done) return;
    auto* gm = game::Gamemanager::Instance.get();
    if (!gm || !gm->startLevel) return;
    const double now = engine().time().time;
    if (m_since < 0.0) m_since = now;
    // The 1e-9 slack keeps rounding in the subtraction from costing an extra frame.
    if (now - m_since + 1e-9 < seconds) return;
    m_done = true;
    for (auto& g : shown)
        if (auto* o = g.get()) o->set_active(false);
}

}  // namespace dice
