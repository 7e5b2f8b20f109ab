#pragma once
// player_figure: what a figure in the player's look carries: its animator, the ragdoll
// switch and the equipped hair, put on at creation and switched each frame while its
// gate is open. The figure classes derive from it and add their own start, if any
// (player_still, player_die, the glass bridge's player_boken).

#include "engine/scene/game_object.h"
#include "shell/hair.h"
#include "stages/common/ragdoll.h"

namespace nf {
class Animator;
}

namespace game {

class player_figure : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;
    ragdoll::Bodies rbs;
    HairAttachment hair;  // HeadTop_End, pre_Hair, List_Hair, cur_skin_hair

    void awake() override;
    void update() override;

    void IsKinematic(bool option) { rbs.switch_to(option, anim.get(), transform()); }

protected:
    explicit player_figure(HairGate gate) : m_gate(gate) {}

private:
    HairGate m_gate;  // when the hair follows the store
};

}  // namespace game
