#include "stages/fall/checker.h"

#include "stages/fall/game_manager.h"
#include "stages/fall/fall_texts.h"

namespace fall {

void Checker::on_trigger_enter(nf::Collider& other) {
    if (other.tag() != texts::tag_stick) return;
    // The second stick's contact finds the run won already: the counter moves once.
    if (auto* run = GameManager::instance.get()) run->StartWin();
}

}  // namespace fall
