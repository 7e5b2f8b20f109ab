#pragma once
// CoinUpdate: holds the coin label of a screen. No behaviour of its own.

#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace fall {

class CoinUpdate final : public nf::Component {
public:
    nf::Handle<nf::UiText> TotalCoins;
};

}  // namespace fall
