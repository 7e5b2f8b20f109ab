#pragma once
// player_boken: a plain figure in the player's look, lying broken on the ground under
// the bridge. It only wears the equipped hair, following the store every frame; its
// bodies are never switched (the figure never moves).

#include "stages/common/player_figure.h"

namespace glassbridge {

class player_boken final : public game::player_figure {
public:
    player_boken() : player_figure(game::HairGate::every_frame) {}
};

}  // namespace glassbridge
