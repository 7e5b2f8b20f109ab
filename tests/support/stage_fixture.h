#pragma once
// The shared fixture of every stage's tests: the real level scene, headless, inside the
// shell's build list (boot, the stage at its build index, Menu, consent), with analytics
// recorded in order (ShellGame), and the few moves a player makes.
//
//     class Candy : public ::testing::Test, public game::testing::StageGame {
//     public:
//         Candy() : StageGame(candy::stage_entry()) {}
//     };
//     TEST_F(Candy, ...) { enter(); start_level(); press({540, 1200}); run_to(now() + 2); }

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "shell/stage_entry.h"
#include "shell/ui_names.h"
#include "tests/shell/shell_test_support.h"

namespace game::testing {

// A point of the canvas away from every HUD control (1080 × 1920 reference).
inline constexpr glm::vec2 field_point{540.0f, 1250.0f};

class StageGame : public ShellGame {
public:
    explicit StageGame(StageEntry entry, nf::HarnessOptions options = {})
        : ShellGame(std::move(options)), stage(std::move(entry)) {
        register_game_scenes(h.engine(), {stage.level}, stage.named_scenes);
    }

    // Loads the stage's level and runs the frame in which its components start.
    void enter() { enter_level(stage.level.build_index); }
    // Taps the start control; the frame in which it fires has run.
    void start_level() { ASSERT_TRUE(h.tap_button(ui_names::StartButton)) << "no start control on screen"; }

    // A finger on the canvas: down (held), up, or down and up within one frame.
    void press(glm::vec2 canvas = field_point) { h.press_canvas(canvas); }
    void release() { h.release(); }
    void tap(glm::vec2 canvas = field_point) { h.tap_canvas(canvas); }

    double now() { return h.engine().time().time; }
    // Runs whole frames until the game time reaches t.
    void run_to(double t) {
        while (now() + 1e-9 < t) h.run_frames(1);
    }

    StageEntry stage;
};

}  // namespace game::testing
