#pragma once
// The real level 3 scene, headless, with short ways to reach the zone's pullControl, the
// rope assembly and the teams, and to measure how far the rope has gone.

#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/rigid_body.h"
#include "stages/tugofwar/player_pull.h"
#include "stages/tugofwar/pull_control.h"
#include "stages/tugofwar/tugofwar_level.h"
#include "stages/tugofwar/tugofwar_stage.h"
#include "tests/support/stage_fixture.h"

namespace tugofwar::testing {

using game::testing::field_point;

class TugGame : public game::testing::StageGame {
public:
    explicit TugGame(nf::HarnessOptions options = {}) : StageGame(stage_entry(), std::move(options)) {}

    pullControl& zone() { return *h.engine().find_component<pullControl>(); }
    player_pull& me() { return *h.engine().find_component<player_pull>(); }
    nf::Transform& assembly() { return zone().moveObj->transform(); }
    // Units the assembly has gone towards the player's side since `from`.
    float gained(glm::vec3 from) { return glm::dot(assembly().position() - from, zone().transform().forward()); }

    // Presses the start control and keeps that finger down.
    void start_holding() {
        auto at = h.button_screen_point(game::ui_names::StartButton);
        ASSERT_TRUE(at.has_value());
        h.press(*at);
        h.run_frames(1);
        ASSERT_TRUE(manager().startLevel);
    }
    // Taps every `every` frames until the level is decided or `seconds` pass.
    void tap_until_decided(int every, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0) && !zone().gameEnd; ++i) {
            if (i % every == 0) tap();
            h.run_frames(1);
        }
    }
    float dt() { return static_cast<float>(h.engine().time().delta); }
};

class Tug : public ::testing::Test, public TugGame {};

}  // namespace tugofwar::testing
