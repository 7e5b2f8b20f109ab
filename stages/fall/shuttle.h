#pragma once
// Shuttle: a course block that slides to and fro along its local x on the game clock
// (a gate half, a bar across the drop). Where it will be is a function of the time, so
// a player (and the bot) can read the rhythm off the screen.

#include "engine/scene/game_object.h"

namespace fall {

class Shuttle final : public nf::Component {
public:
    NF_CLONEABLE(Shuttle)
    float centre = 0.0f;     // local x at the middle of the swing
    float amplitude = 2.0f;  // local units either side
    float period = 2.4f;     // seconds per swing and back
    float phase = 0.0f;      // radians

    void update() override;
    // Local x at game time t.
    float x_at(double t) const;
};

}  // namespace fall
