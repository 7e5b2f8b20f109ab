#pragma once
// The character shelf ("Shop"): the catalogue's figures in a row on a stage, the centred
// one turning; the coin balance, its price, and select / buy / locked and exit.

#include "shell/game_scenes.h"

namespace nf { class Engine; }

namespace fall {

game::NamedScene shop_scene();
void build_shop(nf::Engine& engine);

}  // namespace fall
