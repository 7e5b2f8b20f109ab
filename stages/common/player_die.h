#pragma once
// player_die: the player's figure lying dead, wearing the equipped hair (it follows the
// stored style every frame). It drops as a ragdoll on its first frame.

#include "stages/common/player_figure.h"

namespace game {

class player_die final : public player_figure {
public:
    player_die() : player_figure(HairGate::every_frame) {}

    void start() override;
};

}  // namespace game
