#pragma once
// edge_pointer: a marker at the screen's edge for each watched figure out of view, on the
// line from the screen's middle toward it, so the player knows where to turn. The marker
// is a danger disc with an ink pip on the side that faces the figure; it hides while the
// figure is on the screen or no longer counts (the `counts` test, for example "still alive").

#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace game {

class edge_pointer final : public nf::Component {
public:
    struct Pointer {
        nf::Handle<nf::GameObject> target;  // the figure pointed at
        nf::Handle<nf::GameObject> disc;    // its marker on the canvas (UiRect, centre-pivoted)
        nf::Handle<nf::GameObject> pip;     // a child of the disc, moved toward the target
    };
    std::vector<Pointer> pointers;
    std::function<bool(const nf::GameObject&)> counts;  // empty: every existing target counts
    glm::vec3 aim_offset{0.0f, 1.0f, 0.0f};  // the point of a figure looked at (its middle)
    float inset = 90.0f;                      // canvas units from the screen's edge to a disc's centre
    float top_inset = 520.0f;                 // clear of the HUD's pills along the top
    float bottom_inset = 250.0f;              // clear of the banner along the bottom

    void late_update() override;

    // Where a marker sits for a point at `ndc` (normalised device coordinates, y up; may lie
    // outside [-1, 1]) on a canvas of `canvas` units, or nothing while the point is on the
    // screen. Also the unit direction, canvas axes (y down), the marker faces.
    struct Placement {
        glm::vec2 at{0.0f};
        glm::vec2 facing{0.0f};
    };
    std::optional<Placement> place(glm::vec2 ndc, bool behind, glm::vec2 canvas) const;
};

// Builds a pointer's disc and pip under `parent` (a full-canvas UI object) for `target`.
edge_pointer::Pointer make_edge_pointer(nf::Engine& e, nf::GameObject& parent, nf::GameObject* target);

}  // namespace game
