#pragma once
// StartGame: the start, restart and next-level buttons of the runner level.

#include "engine/scene/game_object.h"

namespace runner {

class StartGame final : public nf::Component {
public:
    nf::Handle<nf::GameObject> Arrow;   // the hint shown with the start panel
    nf::Handle<nf::GameObject> Player;  // the runner (PathFollower)

    void GameStart();
    void RestartGame();
    void ClickNextLevel();
};

}  // namespace runner
