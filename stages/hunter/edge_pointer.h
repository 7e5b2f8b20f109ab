#pragma once
// edge_pointer: on the HUD, a marker at the screen's edge on the way to the nearest living
// opponent the camera cannot see, so the last ones are never lost off screen. Hidden while
// every living opponent is in view (or none is left). It only reads the scene.

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace hunter {

class edge_pointer final : public nf::Component {
public:
    nf::Handle<nf::GameObject> opponents;  // the opponents' parent (ManagerAI)
    nf::Handle<nf::GameObject> marker;     // a HUD child of this object, moved to the edge
    glm::vec2 canvas{1080.0f, 1920.0f};    // the reference canvas the HUD is laid out on
    float margin = 90.0f;                  // canvas units kept from the sides
    float top_margin = 330.0f;             // clear of the pills along the top
    float bottom_margin = 280.0f;          // clear of the banner along the bottom

    void late_update() override;

    // Where the marker goes for an opponent seen at `screen` (canvas units; `behind` when
    // it lies behind the camera), or nothing while the point is inside the view.
    static bool edge_point(glm::vec2 screen, bool behind, glm::vec2 canvas, float margin, float top_margin, float bottom_margin,
                           glm::vec2& out);
};

}  // namespace hunter
