#pragma once
// CameraHolder: the camera rig turns with the runner's pitch and heading (never its
// roll), keeping its own initial angles, until the run ends.

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace runner {

class CameraHolder final : public nf::Component {
public:
    nf::Handle<nf::GameObject> player;  // the runner
    glm::vec3 initRotation{0.0f};       // the rig's own Euler angles at creation

    void awake() override;
    void update() override;
};

}  // namespace runner
