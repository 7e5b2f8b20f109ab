#pragma once
// player_candy: the player's seated figure in front of the candy. It only wears the
// chosen hair: the hair set hangs under the head at creation and follows the stored
// style while the level has not started and the shop is closed.

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "shell/hair.h"
#include "stages/common/ragdoll.h"

namespace candy {

class player_candy final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;   // the seated pose
    game::ragdoll::Bodies rbs;       // every body of the figure, collected at start
    game::HairAttachment hair;       // HeadTop_End, pre_Hair, List_Hair, cur_skin_hair

    // ---- engine hooks ----
    void awake() override;
    void start() override;
    void update() override;
};

}  // namespace candy
