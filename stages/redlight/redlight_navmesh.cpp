#include "stages/redlight/redlight_navmesh.h"

#include "engine/engine.h"
#include "engine/nav/navigation.h"

namespace redlight {

namespace {
// Written by the bake test (NF_BAKE_NAV=<this file>): the layout key, then the tile.
#include "stages/redlight/redlight_navmesh.inc"
}  // namespace

std::uint64_t baked_nav_key() { return nav_bake::key; }

std::span<const unsigned char> baked_nav_mesh() { return {nav_bake::tile, sizeof nav_bake::tile}; }

void offer_baked_nav(nf::Engine& e) { e.system<nf::NavigationSystem>().add_baked(baked_nav_key(), baked_nav_mesh()); }

}  // namespace redlight
