#pragma once
// tutorial_moveAround: an object circling on the ground around a point near its parent's
// origin, one turn every pi seconds.

#include "engine/scene/game_object.h"

namespace runner {

class tutorial_moveAround final : public nf::Component {
public:
    float timeCounter = 0.0f;  // radians
    float speed = 2.0f;        // radians per second
    float width = 0.8f;        // radius along local x
    float height = 0.8f;       // radius along local z

    void start() override;
    void update() override;
};

}  // namespace runner
