#pragma once
// player_boken: a plain figure in the player's look, lying broken on the ground under
// the bridge. It only wears the equipped hair, following the store every frame.

#include "engine/scene/game_object.h"
#include "shell/hair.h"
#include "stages/common/ragdoll.h"

namespace nf {
class Animator;
}

namespace glassbridge {

class player_boken final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;
    game::ragdoll::Bodies rbs;  // not used: the figure never moves
    game::HairAttachment hair;  // HeadTop_End, pre_Hair, List_Hair, cur_skin_hair

    void awake() override;
    void update() override;
};

}  // namespace glassbridge
