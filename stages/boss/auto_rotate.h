#pragma once
// auto_Rotate: a prop that turns about its z axis at a steady speed, one full turn every
// time_rotate seconds, for as long as the scene lives. Give the prop no rotation of its
// own: each turn runs from the start rotation to (0, 0, 360).

#include "engine/scene/game_object.h"

namespace boss {

class auto_Rotate final : public nf::Component {
public:
    float time_rotate = 1.0f;  // seconds per full turn

    void start() override;
    void animation();  // the endless spin
};

}  // namespace boss
