#pragma once
// FingerAnimation: the tutorial finger sweeping left and right across the screen,
// between two UI rects (siblings of its own), easing out at each end.

#include <array>

#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace runner {

class FingerAnimation final : public nf::Component {
public:
    std::array<nf::Handle<nf::UiRect>, 2> destinations;  // the sweep's two ends
    float speed = 700.0f;                                // canvas units per second
    nf::Handle<nf::UiRect> rect;                         // its own, taken at creation
    bool movingLeft = false;                             // false: next end is [0]; true: [1]

    void awake() override;
    void MoveToDestination();
};

}  // namespace runner
