#include "stages/redlight/light_banner.h"

#include "stages/redlight/detector.h"

namespace game {

void light_banner::update() {
    auto* d = watcher.get();
    if (!d) return;
    const bool watching = d->turnhead;
    if (auto* t = text.get()) t->text = watching ? "STOP!" : "GO!";
    if (auto* b = back.get()) b->color = watching ? stop_color : go_color;
}

}  // namespace game
