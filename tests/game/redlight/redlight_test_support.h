#pragma once
// The real level 1 scene, headless: the shell's build list with the red-light level at
// build index 1, analytics recorded in order (ShellGame), and short ways to reach the
// watcher, the player and the crowd and to drive the touch.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/rigid_body.h"
#include "shell/ui_names.h"
#include "stages/redlight/detector.h"
#include "stages/redlight/enemies.h"
#include "stages/redlight/player_lvl1.h"
#include "stages/redlight/redlight_level.h"
#include "stages/redlight/soilder.h"
#include "tests/game/shell/shell_test_support.h"

namespace redlight::testing {

// A point on the field, away from every HUD control.
inline constexpr glm::vec2 field_point{540.0f, 1250.0f};

class RedLightGame : public game::testing::ShellGame {
public:
    explicit RedLightGame(nf::HarnessOptions options = {}) : ShellGame(std::move(options)) {
        game::register_game_scenes(h.engine(), {level_definition()});
    }

    // Loads level 1 and runs the frame in which its components start.
    void enter() { enter_level(1); }
    // Taps the start control; the frame in which it fires has run.
    void start_level() { ASSERT_TRUE(h.tap_button(game::ui_names::StartButton)); }

    game::Detector& watcher() { return *h.engine().find_component<game::Detector>(); }
    game::player_lvl1& me() { return *game::player_lvl1::Instance; }
    game::Gamemanager& gm() { return manager(); }
    std::vector<game::enemies*> runners() { return h.engine().find_components<game::enemies>(true); }
    std::vector<game::soilder*> guards() {
        std::vector<game::soilder*> out;
        for (auto& g : watcher().guards) out.push_back(g.get());
        return out;
    }
    double now() { return h.engine().time().time; }

    void press() { h.press_canvas(field_point); }
    void release() { h.release(); }

    // Runs until the watcher begins its next red light (after the one running now, if
    // any); returns the game time of that frame (the routine's 0 s).
    double run_to_red_light(double max_seconds = 10.0) {
        h.run_until([&] { return !watcher().turnhead; }, 3.0);
        const bool ok = h.run_until([&] { return watcher().turnhead; }, max_seconds);
        EXPECT_TRUE(ok) << "no red light within " << max_seconds << " s";
        return now();
    }
    // Runs until the given game time (frames of 1/60 s).
    void run_to(double t) {
        while (now() + 1e-9 < t) h.run_frames(1);
    }
    bool panel_shown(std::string_view name) { return shown(name); }
};

class RedLight : public ::testing::Test, public RedLightGame {};

}  // namespace redlight::testing
