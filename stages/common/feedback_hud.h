#pragma once
// The feedback kit's answers to the shell's HUD: a refused buy says why, a new style is
// celebrated, the reward's coins fly to the counter, the banner button says it asked.
// A stage's builder hands them to the scaffold:
//
//     game::build_level_scaffold(e, {.kind = game::stages::green, .feedback = game::fx::hud_feedback()});

#include "shell/canvasmanager.h"

namespace game::fx {

HudFeedback hud_feedback();

}  // namespace game::fx
