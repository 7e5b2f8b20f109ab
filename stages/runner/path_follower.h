#pragma once
// PathFollower: carries the runner along the road's path at a constant speed once the
// run has started, chasing the moving path point with short tweens so position and
// turn stay smooth; before the start it turns the waiting runner along the road. A lost
// (or won, or boss-fight) run stops it for good. The restart button puts it back at
// the start with a fresh model.

#include "engine/path/path_creator.h"
#include "engine/reactive/subscription.h"
#include "engine/scene/game_object.h"

namespace runner {

class PathFollower final : public nf::Component {
public:
    nf::Handle<nf::PathCreator> roadPath;  // assigned by the track builder when the road is ready
    nf::EndOfPathInstruction endOfPathInstruction = nf::EndOfPathInstruction::stop;
    float speed = 5.0f;                    // units/s along the path
    float distanceTravelled = 0.0f;

    void start() override;
    void fixed_update() override;

    void resetPostitionPlayer();
    void OnPathChanged();

private:
    nf::Subscription m_path_changed;
};

}  // namespace runner
