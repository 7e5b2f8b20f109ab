#pragma once
// The real level 9 scene, headless, inside the shell's build list, with short ways to
// reach the batter, the marker and the boss, and to stop the marker at a chosen place.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/tween/tween.h"
#include "shell/ui_names.h"
#include "stages/boss/auto_move_slider_boss.h"
#include "stages/boss/boss_level.h"
#include "stages/boss/boss_stage.h"
#include "stages/boss/boss_texts.h"
#include "stages/boss/player_boss.h"
#include "tests/support/stage_fixture.h"
#include "tests/support/timeline.h"

namespace boss::testing {

class BossGame : public game::testing::StageGame {
public:
    explicit BossGame(nf::HarnessOptions options = {}) : StageGame(stage_entry(), std::move(options)) {}

    player_boss& me() { return *h.engine().find_components<player_boss>(true).front(); }
    auto_move_slider_boss& marker() { return *auto_move_slider_boss::Instance; }
    nf::GameObject& boss() { return *find_any(texts::names::boss); }
    float swing() { return me().clip_jump->length; }

    void enter_and_start() {
        enter();
        start_level();
    }
    // Runs until the marker sweeps through local x and taps HIT in the next frame;
    // returns where it stopped. A restart's jump to an end of the bar is no sweep.
    float hit_near(float x, double max_seconds = 6.0) {
        float last = marker().transform().local_position().x;
        const bool ok = h.run_until([&] {
            const float now_x = marker().transform().local_position().x;
            const bool crossed = (last - x) * (now_x - x) <= 0.0f && last != now_x && std::abs(now_x - last) < 50.0f;
            last = now_x;
            return crossed;
        }, max_seconds);
        EXPECT_TRUE(ok) << "the marker never passed " << x;
        EXPECT_TRUE(h.tap_button(texts::names::hit_button)) << "no hit button";
        return marker().transform().local_position().x;
    }
    // Puts the marker at x (as a sweep would have left it) and taps HIT.
    void hit_at(float x) {
        auto& t = marker().transform();
        nf::tween::kill(h.engine(), marker().game_object());
        t.set_local_position({x, t.local_position().y, 0.0f});
        ASSERT_TRUE(h.tap_button(texts::names::hit_button)) << "no hit button";
    }
};

class Boss : public ::testing::Test, public BossGame {};

}  // namespace boss::testing
