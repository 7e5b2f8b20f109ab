#pragma once
// player_idle: a figure reset to its base pose (the victory and showcase figures); its
// bodies stay as the scene left them.

#include "engine/scene/game_object.h"
#include "stages/common/ragdoll.h"

namespace nf {
class Animator;
}

namespace game {

class player_idle final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;
    ragdoll::Bodies rbs;

    void start() override;
};

}  // namespace game
