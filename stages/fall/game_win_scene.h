#pragma once
// GameWinScene: the win screen's character: shows the chosen model and plays the menu
// music when it first shows.

#include <vector>

#include "engine/scene/game_object.h"

namespace fall {

class GameWinScene final : public nf::Component {
public:
    std::vector<nf::Handle<nf::GameObject>> Players;  // one per character, all hidden
    nf::Handle<nf::GameObject> SelectedPlayer;

    void start() override;

    void Next();
    void Menu() {}
    void Shop() {}
};

}  // namespace fall
