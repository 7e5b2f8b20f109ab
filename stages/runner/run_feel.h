#pragma once
// RunFeel: what the run sounds and feels like beyond its result. Steps under the runner
// while it runs, a tap when it swings to a new side of the road, the whirr of a saw
// blade passing close, and a near miss felt when a hazard goes by within reach.
// It only listens: nothing in the run reads it, and it draws nothing from the game's
// generator.

#include <vector>

#include "engine/audio/audio.h"
#include "engine/scene/game_object.h"

namespace runner {

class RunFeel final : public nf::Component {
public:
    nf::Handle<nf::GameObject> model;       // the steered part (its local y is the offset)
    nf::Handle<nf::AudioSource> footsteps;  // loops while the run is on
    float whirr_reach = 3.2f;               // world units: a blade this close is heard
    float near_reach = 1.6f;                // world units: a hazard this close is a near miss

    void update() override;

private:
    struct Watched {
        nf::Handle<nf::GameObject> hazard;
        bool saw = false;
        bool heard = false;  // its whirr played on this pass
        bool close = false;  // inside the near reach
    };
    std::vector<Watched> m_hazards;
    double m_next_scan = 0.0;  // game time of the next look for new hazards
    int m_side = 0;  // -1 left, 0 middle, 1 right
    void list_hazards();
    void watch_hazards(const glm::vec3& me);
};

}  // namespace runner
