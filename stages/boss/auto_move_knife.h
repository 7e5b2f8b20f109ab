#pragma once
// autoMoveKnife: a prop that dips to moveY and comes back to orinY on its local y axis,
// pausing delaytime before each stroke, for as long as the scene lives.

#include "engine/scene/game_object.h"

namespace boss {

class autoMoveKnife final : public nf::Component {
public:
    float moveY = 0.0f;      // local y of the stroke's far end
    float orinY = 0.0f;      // local y it returns to (its resting height)
    float delaytime = 0.0f;  // seconds of pause before each stroke

    void start() override;
    void animation();  // one stroke; the next follows when it ends
};

}  // namespace boss
