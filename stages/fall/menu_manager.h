#pragma once
// MenuManager: the fall stage's menu operations: play, home and the character shelf.

#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace fall {

class MenuManager final : public nf::Component {
public:
    nf::Handle<nf::UiText> CurrentLevelText;  // optional
    int CurrentLevel = 0;

    void start() override;

    void LoadLevel();
    void Restart();
    void Home();
    void Shop();
};

}  // namespace fall
