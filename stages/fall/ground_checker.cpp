/*
 * Hands the view to vCam2 by raising its priority above vCam1's; nothing here switches it back.
 */
#include "stages/fall/ground_checker.h"

#include "stages/fall/fall_texts.h"

namespace fall {

void GroundChecker::on_trigger_enter(nf::Collider& other) {
    if (other.tag() != texts::tag_ground) return;
    if (auto* c = vCam2.get()) c->priority = 1;
    if (auto* c = vCam1.get()) c->priority = 0;
}

}  // namespace fall
