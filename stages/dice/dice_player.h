#pragma once
// dice_player: the player's figure at the table. It stands idle wearing the equipped hair
// (game::player_still) and drops when the guard's shot hits it.

#include "stages/common/player_still.h"

namespace dice {

class dice_player final : public game::player_still {
public:
    void Shot() { IsKinematic(false); }  // the guard's clip event "Shoot"
};

}  // namespace dice
