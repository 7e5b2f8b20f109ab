#pragma once
// PlayerCollisions: on the runner figure, whose trigger meets the hazards and the
// finish line. A hazard ("Obstacle", "Thorn", "Saw") loses the run through the figure's
// death and the fail panel; the finish line ("Finish") wins it through the figure.
// One level, one result: a hazard met after the finish, or the finish after a loss,
// changes nothing.

#include "engine/physics/collider.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace runner {

class PlayerCollisions final : public nf::Component {
public:
    NF_CLONEABLE(PlayerCollisions)
    nf::Handle<nf::GameObject> bloodParticles;  // hidden at creation, shown at a loss

    void awake() override;
    void on_trigger_enter(nf::Collider& other) override;
    void on_cloned(const nf::CloneMap& map) override { bloodParticles = map.remap(bloodParticles); }

    nf::Routine show_UI_dead();
};

}  // namespace runner
