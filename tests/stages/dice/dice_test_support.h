#pragma once
// The real level 7 scene, headless, inside the shell's build list, with short ways to
// reach the guard that runs the duel and to tap the choice cards.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/render/render.h"
#include "shell/ui_names.h"
#include "stages/dice/dice_level.h"
#include "stages/dice/dice_soilder.h"
#include "stages/dice/dice_stage.h"
#include "stages/dice/dice_texts.h"
#include "stages/dice/lamp_peek.h"
#include "tests/support/stage_fixture.h"
#include "tests/support/timeline.h"

namespace dice::testing {

class DiceGame : public game::testing::StageGame {
public:
    explicit DiceGame(nf::HarnessOptions options = {}) : StageGame(stage_entry(), std::move(options)) {}

    diceSoilder& guard() { return *h.engine().find_component<diceSoilder>(); }
    lamp_peek& lamp() { return *h.engine().find_components<lamp_peek>(true).front(); }

    // The card showing the drawn outcome (right) or the decoy (wrong).
    std::string_view card(bool right) { return texts::names::choice_button[right ? guard().win : 1 - guard().win]; }

    // Starts the level and runs until the choice panel is up; returns the start time.
    double start_and_wait_for_choice() {
        enter();
        start_level();
        const double t0 = now();
        EXPECT_TRUE(h.run_until([&] { return shown(texts::names::choice_panel); }, 3.0)) << "no choice panel";
        return t0;
    }
    // The one child of a display that is switched on, or -1.
    int shown_child(const nf::GameObject& display) {
        int found = -1;
        for (std::size_t i = 0; i < display.child_count(); ++i)
            if (display.child(i)->active_self()) found = found < 0 ? static_cast<int>(i) : -2;
        return found;
    }
};

class Dice : public ::testing::Test, public DiceGame {};

}  // namespace dice::testing
