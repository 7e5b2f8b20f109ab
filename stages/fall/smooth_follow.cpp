/*
 * Eases by interpolation: at 0.125 a gap of 8 shrinks to 7, then 6.125. The clamp stops a share
 * above 1 from overshooting.
 */
#include "stages/fall/smooth_follow.h"

#include <algorithm>

namespace fall {

void SmoothFollow::fixed_update() {
    auto* t = target.get();
    if (!t) return;
    const glm::vec3 at = transform().position();
    const glm::vec3 goal = t->transform().position() + offset;
    transform().set_position(at + (goal - at) * std::clamp(smoothSpeed, 0.0f, 1.0f));
}

}  // namespace fall
