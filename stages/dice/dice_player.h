#pragma once
// dice_player: the player's figure at the table. It stands idle wearing the equipped hair
// (switched only before the start while the shop is closed, like the other players) and
// drops when the guard's shot hits it.

#include "engine/scene/game_object.h"
#include "shell/hair.h"
#include "stages/common/ragdoll.h"

namespace nf {
class Animator;
}

namespace dice {

class dice_player final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;
    game::ragdoll::Bodies rbs;
    game::HairAttachment hair;  // HeadTop_End, pre_Hair, List_Hair, cur_skin_hair

    void awake() override;
    void start() override;
    void update() override;

    void IsKinematic(bool option) { rbs.switch_to(option, anim.get(), transform()); }
    void Shot() { IsKinematic(false); }  // the guard's clip event "Shoot"
};

}  // namespace dice
