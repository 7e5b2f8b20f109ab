#pragma once
// SawTrap: a hazard that shuttles between two end points, each leg lasting
// 1 / movementSpeed seconds after a pause: a saw blade spinning about its own z axis,
// or a walker that turns to face its way at the end of each leg. It starts at a random
// end point and from then on shuttles between the first two.

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace runner {

class SawTrap final : public nf::Component {
public:
    NF_CLONEABLE(SawTrap)
    nf::Handle<nf::GameObject> sawObject;          // the moving part
    std::vector<nf::Handle<nf::GameObject>> edges;  // end points; the shuttle uses the first two
    float rotationSpeed = 360.0f;                   // degrees/s, saws only
    float delayTime = 0.3f;                         // seconds of pause before each leg
    float movementSpeed = 0.8f;                     // legs per second
    int currentEdge = 0;                            // the end point it heads for: 0 or 1
    bool is_saw = true;                             // false: a walker

    void awake() override;
    void update() override;
    void on_cloned(const nf::CloneMap& map) override;

    void MoveToEdge();
    void ChangeDestination();
};

}  // namespace runner
