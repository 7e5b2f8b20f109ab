#pragma once
// What the carving looks through, found without a walk over the scene each frame: the
// touch casts a ray through the camera that draws every frame a finger is down, and the
// bot projects the pieces through it, in a scene of some two thousand components.
// PieceReach tells the touch when its ray cannot reach a piece it could break.
//
// LevelCameras lists the scene's cameras once (in scene order, hidden ones included) and
// picks the one that draws from them by Camera::main's rule: the enabled camera on an
// active object with the highest priority, the first of them on ties. The candy level
// makes no camera after it is built, so the list found once stays complete.

#include <string_view>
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

// The boxes of one candy's pieces that still carry a tag, as they lay when listed. A
// piece keeps its place as long as it keeps its tag (only a touch moves it, and the
// touch takes the tag first), so a ray that meets none of these boxes cannot hit a
// piece the touch would break, whatever else lies along it: the touch need not cast
// it. A finger held where the pieces are gone costs nothing then.
class PieceReach {
public:
    // Lists the pieces of `candy` (its two groups); nothing listed for nullptr.
    void list(const nf::GameObject* candy);
    // The candy listed last (nullptr before the first list).
    const nf::GameObject* candy() const { return m_candy.get(); }
    // False only when the ray meets no box of a piece still tagged `extra` or `inside`.
    bool may_reach(const nf::Ray& ray);

private:
    struct Box {
        nf::Handle<nf::GameObject> piece;
        glm::vec3 lo, hi;  // world box around the piece's collider
    };
    nf::Handle<nf::GameObject> m_candy;
    std::vector<Box> m_boxes;
};

}  // namespace candy
