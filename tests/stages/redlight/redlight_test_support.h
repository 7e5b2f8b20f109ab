#pragma once
// The real level 1 scene, headless: the shell's build list with the red-light level at
// build index 1, analytics recorded in order (ShellGame), and short ways to reach the
// watcher, the player and the crowd and to drive the touch.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/rigid_body.h"
#include "shell/ui_names.h"
#include "stages/redlight/crowd_hooks.h"
#include "stages/redlight/detector.h"
#include "stages/redlight/enemies.h"
#include "stages/common/player_lvl1.h"
#include "stages/redlight/redlight_level.h"
#include "stages/redlight/soilder.h"
#include "stages/redlight/redlight_stage.h"
#include "tests/support/stage_fixture.h"

namespace redlight::testing {

using game::testing::field_point;

class RedLightGame : public game::testing::StageGame {
public:
    explicit RedLightGame(nf::HarnessOptions options = {}) : StageGame(stage_entry(), std::move(options)) {}

    redlight::Detector& watcher() { return *h.engine().find_component<redlight::Detector>(); }
    game::player_lvl1& me() { return *game::player_lvl1::Instance; }
    game::Gamemanager& gm() { return manager(); }
    // The crowd lists the level attached to its stage manager.
    redlight::CrowdLists& lists() {
        redlight::CrowdLists* l = crowd_lists(gm());
        if (!l) throw std::logic_error("the level attached no crowd to its stage manager");
        return *l;
    }
    std::vector<redlight::enemies*> runners() { return h.engine().find_components<redlight::enemies>(true); }
    std::vector<redlight::soilder*> guards() {
        std::vector<redlight::soilder*> out;
        for (auto& g : watcher().guards) out.push_back(g.get());
        return out;
    }

    // Runs until the watcher begins its next red light (after the one running now, if
    // any); returns the game time of that frame (the routine's 0 s).
    double run_to_red_light(double max_seconds = 10.0) {
        h.run_until([&] { return !watcher().turnhead; }, 3.0);
        const bool ok = h.run_until([&] { return watcher().turnhead; }, max_seconds);
        EXPECT_TRUE(ok) << "no red light within " << max_seconds << " s";
        return now();
    }
    bool panel_shown(std::string_view name) { return shown(name); }
};

class RedLight : public ::testing::Test, public RedLightGame {};

}  // namespace redlight::testing
