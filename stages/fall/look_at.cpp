/*
 * Re-aims at the target's current position each frame; without a target the rotation stays.
 */
#include "stages/fall/look_at.h"

namespace fall {

void LookAt::update() {
    if (auto* t = target.get()) transform().look_at(t->transform().position());
}

}  // namespace fall
