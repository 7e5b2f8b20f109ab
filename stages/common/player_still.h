#pragma once
// player_still: the player's own figure where its level holds it in place (at the dice
// table, on the rope among its team). Its bodies stay kinematic until a hit or the
// result releases them, and it wears the equipped hair, switched only before the start
// while the shop is closed, like the other players. Each stage derives its own figure
// class (dice_player, player_pull) so that scenes and tests still find it by the
// stage's name.

#include "engine/scene/game_object.h"
#include "shell/hair.h"
#include "stages/common/ragdoll.h"

namespace nf {
class Animator;
}

namespace game {

class player_still : public nf::Component {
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
