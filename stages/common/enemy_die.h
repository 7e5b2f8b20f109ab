#pragma once
// enemy_die: a dead opponent's body. SetSkin gives it the opponent's colours before its
// first frame; it drops as a ragdoll on that frame.

#include <memory>

#include "engine/render/render.h"
#include "engine/scene/game_object.h"
#include "stages/common/ragdoll.h"

namespace nf {
class Animator;
}

namespace game {

class enemy_die final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;
    ragdoll::Bodies rbs;

    void start() override;
    void Die() { IsKinematic(false); }
    void SetSkin(std::shared_ptr<nf::Material> newSkin);  // the first child's renderer
    void IsKinematic(bool option) { rbs.switch_to(option, anim.get(), transform()); }
};

}  // namespace game
