#pragma once
// Figures that exist only to be shown dead or at rest:
//   player_die   the player's figure lying dead, wearing the equipped hair (follows the
//                stored style every frame);
//   enemy_die    a dead opponent's body; SetSkin gives it the opponent's colours before
//                its first frame;
//   player_idle  a figure reset to its base pose; its bodies stay as the scene left them.

#include <memory>

#include "engine/render/render.h"
#include "engine/scene/game_object.h"
#include "shell/hair.h"
#include "stages/redlight/ragdoll.h"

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
    void IsKinematic(bool option);  // push 2 backwards
};

class enemy_die final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;
    ragdoll::Bodies rbs;

    void start() override;
    void Die();
    void SetSkin(std::shared_ptr<nf::Material> newSkin);  // the first child's renderer
    void IsKinematic(bool option);  // push 2 backwards
};

class player_idle final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;
    ragdoll::Bodies rbs;

    void start() override;
};

}  // namespace game
