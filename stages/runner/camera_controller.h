#pragma once
// CameraController: on the camera under the rig. Its distance follows the runner's size
// (near at size 1, far at 41 and above) while the run is on, and it moves to its win
// place when the run is won.

#include <glm/glm.hpp>

#include "engine/reactive/subscription.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace runner {

class CameraController final : public nf::Component {
public:
    glm::vec3 minPosition{0.0f, 4.0f, -6.0f};   // local, smallest size
    glm::vec3 maxPosition{0.0f, 8.0f, -12.0f};  // local, size 41 and above
    glm::vec3 winPosition{0.0f, 2.5f, -4.0f};   // local, after a won run

    void on_enable() override;
    void on_disable() override;

    // Where size s puts the camera.
    glm::vec3 size_position(int s) const;

private:
    nf::Routine subscribe();
    nf::SubscriptionGroup m_subscriptions;
};

}  // namespace runner
