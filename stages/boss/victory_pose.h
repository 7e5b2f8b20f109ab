#pragma once
// victory_pose: the victory figure that takes the player's place. Each time it is shown it
// cheers; it wears the equipped hair like the player it replaces.

#include "engine/scene/game_object.h"
#include "shell/hair.h"

namespace nf {
class Animator;
}

namespace boss {

class victory_pose final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;  // trigger "Victory"
    game::HairAttachment hair;

    void awake() override;
    void on_enable() override;
    void update() override;
};

}  // namespace boss
