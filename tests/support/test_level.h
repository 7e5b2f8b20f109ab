#pragma once
// A minimal level for the shell's own tests: the level scaffold, a ground, a
// camera, and two figures wearing the hair set (one gated like player_lvl1, one switching
// every frame like player_die). Its stage component only forwards Win / Fail.

#include "engine/scene/game_object.h"
#include "shell/game_scenes.h"
#include "shell/hair.h"

namespace game {

class test_stage final : public nf::Component {
public:
    void Win(float delay);
    void Fail(float delay);
};

class test_figure final : public nf::Component {
public:
    HairAttachment hair;
    HairGate gate = HairGate::before_start_shop_closed;
    void awake() override;
    void update() override;
};

// The level itself: the scaffold plus test_stage, whose Win/Fail the tests call.
LevelDefinition test_level_definition(int build_index = 1, stages kind = stages::green);

}  // namespace game
