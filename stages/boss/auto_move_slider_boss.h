#pragma once
// auto_move_slider_boss: the power bar's marker. It sweeps from one end of the bar to the
// other and back, for ever, from the scene's start; a hit freezes it where it is and
// reads the power for that place; it restarts from an end of the bar, in a random
// direction, when the hit's damage has landed.

#include "engine/scene/game_object.h"

namespace boss {

class auto_move_slider_boss final : public nf::Component {
public:
    static nf::Handle<auto_move_slider_boss> Instance;

    void awake() override;
    void start() override;

    void animationMove();
    void moveRight();  // from the left end, across and back
    void moveLeft();   // from the right end, across and back
    float stopMove();  // freezes the marker; the power for where it stopped

    // The power for a marker at local x (the zone table; a band's outer edge counts for
    // the lower power).
    static float power_at(float x);

private:
    void sweep(float from);
};

}  // namespace boss
