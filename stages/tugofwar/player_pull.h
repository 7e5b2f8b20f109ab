#pragma once
// player_pull: the player's own figure among its team on the rope. It holds its body
// still for the whole level (the rope assembly carries it; only the result releases it,
// through pullControl) and wears the equipped hair until the level starts.

#include "engine/scene/game_object.h"
#include "shell/hair.h"
#include "stages/common/ragdoll.h"

namespace nf {
class Animator;
}

namespace tugofwar {

class player_pull final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;
    game::ragdoll::Bodies rbs;
    game::HairAttachment hair;  // HeadTop_End, pre_Hair, List_Hair, cur_skin_hair

    void awake() override;
    void start() override;
    void update() override;
    void IsKinematic(bool option) { rbs.switch_to(option, anim.get(), transform()); }
};

}  // namespace tugofwar
