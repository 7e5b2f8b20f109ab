#pragma once
// victory_pose: the figure left in the player's place at the win. It jumps for joy and
// keeps the equipped hair.

#include "engine/scene/game_object.h"
#include "shell/hair.h"

namespace nf {
class Animator;
}

namespace hunter {

class victory_pose final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;
    game::HairAttachment hair;  // HeadTop_End, pre_Hair, List_Hair, cur_skin_hair

    void awake() override;
    void start() override;
    void update() override;
};

}  // namespace hunter
