#include "stages/common/caught_marker.h"

#include "stages/common/player_lvl1.h"

namespace game {

void caught_marker::late_update() {
    auto* m = mark.get();
    if (!m) return;
    auto* p = player.get();
    // While the game's own marker shows, it says it; this one takes over when that hides.
    const bool own_shown = p && p->alert && p->alert->active_self();
    const bool show = p && p->isDead && !own_shown;
    if (m->active_self() != show) m->set_active(show);
    if (!show) return;
    if (auto* a = anchor.get()) m->transform().set_position(a->transform().position() + glm::vec3(0.0f, height, 0.0f));
}

}  // namespace game
