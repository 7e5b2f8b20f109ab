#pragma once
// swipe_hint: the hint's fingertip circles round the candy's rim, so a first-time
// player sees the move before making it.

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace candy {

class swipe_hint final : public nf::Component {
public:
    nf::Handle<nf::GameObject> finger;  // a UI element; its local position is its offset
    glm::vec2 centre{0.0f};             // canvas units, in the finger's parent
    float radius = 330.0f;              // canvas units
    float period = 2.4f;                // seconds per turn

    void update() override;

private:
    float m_time = 0.0f;
};

}  // namespace candy
