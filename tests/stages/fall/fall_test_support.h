#pragma once
// The real fall level headless: the shell's build list with the fall level at build
// index 5 (scene "Game") and its shelf "Shop", analytics recorded in order, and short
// ways to reach the run, the figure and the course.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/physics/rigid_body.h"
#include "stages/fall/game_manager.h"
#include "stages/fall/player_control.h"
#include "stages/fall/fall_figure.h"
#include "stages/fall/fall_stage.h"
#include "stages/fall/fall_texts.h"
#include "tests/support/stage_fixture.h"

namespace fall::testing {

using game::testing::field_point;

class FallGame : public game::testing::StageGame {
public:
    explicit FallGame(nf::HarnessOptions options = {}) : StageGame(stage_entry(), std::move(options)) {}

    GameManager& run() { return *GameManager::instance; }
    PlayerControl& me() { return *h.engine().find_component<PlayerControl>(); }
    nf::RigidBody& body() { return *me().rigidbody; }
    float feet() { return me().transform().position().y; }
    nf::GameObject* stick(bool left) {
        return left ? me().LeftStick.get() : me().RightStick.get();
    }
    nf::KeyValueStore& kv() { return h.engine().store(); }
    // A part of the course being played, by name (the first one from the top).
    nf::GameObject* part(std::string_view name) {
        auto* c = run().course.get();
        return c ? c->find_descendant(name) : nullptr;
    }
    float y_of(std::string_view name) { return part(name)->transform().position().y; }
    // Puts the figure's feet at this height over the middle of the shaft, at rest.
    void place(float feet_y) {
        me().transform().set_position({0.0f, feet_y, 0.0f});
        body().set_velocity(glm::vec3(0.0f));
    }
    // Lifts the start touch and puts the finger down again: the figure brakes.
    void brake() {
        release();
        h.run_frames(1);
        press();
        h.run_frames(1);
    }
    // The figure's sticks would be at this height.
    void place_sticks(float y) { place(y - figure_size::stick_height); }
    // The store holds this course index before the level loads.
    void enter_course(int k) {
        kv().set_int(texts::key_level_fall, k);
        enter();
    }
};

class Fall : public ::testing::Test, public FallGame {};

}  // namespace fall::testing
