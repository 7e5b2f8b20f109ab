#pragma once
// Splash: the boot scene's first component. Fixes the frame-rate target at 60 and, after
// Time seconds of game time, loads the loading scene "Menu".

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace game {

class Splash final : public nf::Component {
public:
    float Time = 1.0f;  // seconds the splash stays

    void start() override;

private:
    nf::Routine wait_and_load();
};

}  // namespace game
