#pragma once
// LookAt: turns to face its target every frame.

#include "engine/scene/game_object.h"

namespace fall {

class LookAt final : public nf::Component {
public:
    nf::Handle<nf::GameObject> target;

    void update() override;
};

}  // namespace fall
