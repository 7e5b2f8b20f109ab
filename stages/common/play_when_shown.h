#pragma once
// play_when_shown: plays every particle system on its object and below whenever the
// object is shown (blood at a death, confetti at the finish).

#include "engine/scene/game_object.h"

namespace game {

class play_when_shown final : public nf::Component {
public:
    NF_CLONEABLE(play_when_shown)
    void on_enable() override;
};

}  // namespace game
