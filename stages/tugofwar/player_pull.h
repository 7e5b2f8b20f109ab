#pragma once
// player_pull: the player's own figure among its team on the rope. It holds its body
// still for the whole level (the rope assembly carries it; only the result releases it,
// through pullControl) and wears the equipped hair until the level starts
// (game::player_still).

#include "stages/common/player_still.h"

namespace tugofwar {

class player_pull final : public game::player_still {};

}  // namespace tugofwar
