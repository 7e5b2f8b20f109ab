#pragma once
// The field's navigation mesh, baked from a Recast build of the level's layout so the
// first load does not build it (the bake test checks it against a fresh build and says
// how to bake it again when the field changes).

#include <cstdint>
#include <span>

namespace nf {
class Engine;
}

namespace redlight {

std::uint64_t baked_nav_key();
std::span<const unsigned char> baked_nav_mesh();
// Hands the baked mesh to the engine's navigation.
void offer_baked_nav(nf::Engine& e);

}  // namespace redlight
