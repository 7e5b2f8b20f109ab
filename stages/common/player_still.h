#pragma once
// player_still: the player's own figure where its level holds it in place (at the dice
// table, on the rope among its team). Its bodies stay kinematic until a hit or the
// result releases them, and it wears the equipped hair, switched only before the start
// while the shop is closed, like the other players. Each stage derives its own figure
// class (dice_player, player_pull) so that scenes and tests still find it by the
// stage's name.

#include "stages/common/player_figure.h"

namespace game {

class player_still : public player_figure {
public:
    player_still() : player_figure(HairGate::before_start_shop_closed) {}

    void start() override;
};

}  // namespace game
