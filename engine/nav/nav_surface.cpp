/*
 * Marks the navigation mesh as out of date when a surface is enabled or disabled.
 */
#include "engine/nav/nav_surface.h"

#include "engine/engine.h"
#include "engine/nav/navigation.h"

namespace nf {

void NavSurface::on_enable() { engine().system<NavigationSystem>().mark_dirty(); }

void NavSurface::on_disable() {
    if (auto* nav = engine().find_system<NavigationSystem>()) nav->mark_dirty();
}

}  // namespace nf
