#pragma once
// showappopen: puts the engine's time scale back to 1 when its scene starts, so a scene
// entered from a paused or slowed one plays at normal speed.

#include "engine/scene/game_object.h"

namespace game {

class showappopen final : public nf::Component {
public:
    void start() override;
};

}  // namespace game
