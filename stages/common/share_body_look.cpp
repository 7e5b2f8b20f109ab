/*
 * Copies the source's shared material to each target, skipping handles that are empty.
 */
#include "stages/common/share_body_look.h"

namespace game {

void share_body_look::start() {
    auto* body = source.get();
    if (!body) return;
    for (auto& t : targets)
        if (auto* r = t.get()) r->set_shared_material(body->shared_material());
}

}  // namespace game
