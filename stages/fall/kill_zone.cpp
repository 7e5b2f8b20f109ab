/*
 * Reports a loss to the current GameManager when a stick enters; GameOver itself ignores repeat
 * touches.
 */
#include "stages/fall/kill_zone.h"

#include "stages/fall/game_manager.h"
#include "stages/fall/fall_texts.h"

namespace fall {

void KillZone::on_trigger_enter(nf::Collider& other) {
    if (other.tag() != texts::tag_stick) return;
    if (auto* run = GameManager::instance.get()) run->GameOver();
}

}  // namespace fall
