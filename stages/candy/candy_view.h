#pragma once
// What the carving looks through, found without a walk over the scene each frame: the
// touch casts a ray through the camera that draws every frame a finger is down, and the
// bot projects the pieces through it, in a scene of some two thousand components.
//
// LevelCameras lists the scene's cameras once (in scene order, hidden ones included) and
// picks the one that draws from them by Camera::main's rule: the enabled camera on an
// active object with the highest priority, the first of them on ties. The candy level
// makes no camera after it is built, so the list found once stays complete.

#include <vector>

#include "engine/engine.h"
#include "engine/render/render.h"

namespace candy {

class LevelCameras {
public:
    // The camera that draws now, or nullptr; the list is made on the first call.
    nf::Camera* main(const nf::Engine& engine);

private:
    std::vector<nf::Handle<nf::Camera>> m_cameras;
    bool m_listed = false;
};

}  // namespace candy
