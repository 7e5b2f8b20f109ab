/*
 * Plays the particle systems found under its object each time it is enabled.
 */
#include "stages/common/play_when_shown.h"

#include "engine/render/render.h"

namespace game {

void play_when_shown::on_enable() {
    for (auto* p : game_object().get_components_in_children<nf::ParticleSystem>(false)) p->play();
}

}  // namespace game
