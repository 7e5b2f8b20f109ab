#pragma once
// player_die: the player's figure lying dead, wearing the equipped hair (it follows the
// stored style every frame). It drops as a ragdoll on its first frame.

#include "engine/scene/game_object.h"
#include "shell/hair.h"
#include "stages/common/ragdoll.h"

namespace nf {
class Animator;
}

namespace game {

class player_die final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;
    ragdoll::Bodies rbs;
    HairAttachment hair;  // HeadTop_End, pre_Hair, List_Hair, cur_skin_hair

    void awake() override;
    void start() override;
    void update() override;
    void IsKinematic(bool option) { rbs.switch_to(option, anim.get(), transform()); }
};

}  // namespace game
