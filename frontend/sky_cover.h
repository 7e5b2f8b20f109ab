#pragma once
// Which screen rows the sky can still show through once the large opaque boxes and
// planes are drawn. The sky is one triangle over the whole screen at the far plane;
// llvmpipe rejects the pixels already drawn before shading them, but the browser's
// software rasteriser runs its full pixel pipeline over every pixel of it whatever the
// depth test says (a flat colour costs as much as the gradient), about 1.5 ms a frame at
// 540 × 960. Scissoring the sky to the rows it can show in saves that where the ground
// fills the lower screen, as it does on most levels.
//
// Only what is surely drawn counts: a row counts as covered when the spans of the
// occluders' outlines along it, overlapping or meeting edge to edge, reach across every
// pixel centre with a margin to spare at the screen's sides and just above and below. A
// face turned away from the eye (culling drops it) covers nothing; a box cut by the near
// or far plane counts only its faces turned to the eye, each as cut, for the cut leaves
// a hole. The renderer still clears the colour, so a pixel a seam lets through shows the
// horizon's colour rather than last frame's.

#include <vector>

#include <glm/glm.hpp>

namespace nf::frontend {

struct SkyOccluder {
    glm::mat4 world{1.0f};
    glm::mat3 normal{1.0f};  // inverse transpose of world's 3×3
    // A closed box over lo..hi (the cube primitive), or a single quad facing +Y at lo.y
    // over lo.xz..hi.xz (the plane primitive, drawn from its upper side only).
    bool box = true;
    glm::vec3 lo{-0.5f}, hi{0.5f};
    float size = 0.0f;  // how much of the screen it may take, to keep the largest
};

// Window rows (0 at the bottom) from `first` to `last` hold every pixel the occluders
// may leave uncovered; first > last when they cover the whole screen.
struct RowSpan {
    int first = 0, last = -1;
    bool empty() const { return first > last; }
};

RowSpan sky_rows(const std::vector<SkyOccluder>& occluders, const glm::mat4& view_proj, glm::vec3 eye,
                 glm::ivec2 drawable);

}  // namespace nf::frontend
