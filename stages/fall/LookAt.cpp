/*
 * Aims this object at the target's current position on each update, and leaves its rotation alone
 * without a target.
 */
#include "stages/fall/LookAt.h"

namespace fall {

void LookAt::update() {
    if (auto* t = target.get()) transform().look_at(t->transform().position());
}

}  // namespace fall
