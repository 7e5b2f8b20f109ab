#pragma once
// PlayerAnimations: the runner figure's animator follows the run state: "moving" while
// the run is on, "die" when it is lost, "win" when it is won.

#include "engine/anim/animator.h"
#include "engine/reactive/subscription.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace runner {

class PlayerAnimations final : public nf::Component {
public:
    NF_CLONEABLE(PlayerAnimations)
    nf::Handle<nf::Animator> anim;  // taken from this object at creation

    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    nf::Routine subscribe();
    nf::SubscriptionGroup m_subscriptions;
};

}  // namespace runner
