/*
 * Draws one colour at random when the piece starts; an empty list, or a first child without a mesh
 * renderer, leaves the piece as built.
 */
#include "stages/runner/random_color_land.h"

#include "engine/engine.h"
#include "engine/render/render.h"

namespace runner {

void random_color_land::start() {
    if (list_color.empty()) return;
    const int i = engine().random().range(0, static_cast<int>(list_color.size()));
    nf::GameObject* first = game_object().child(0);
    if (auto* r = first ? first->get_component<nf::MeshRenderer>() : nullptr)
        r->material().color = list_color[static_cast<std::size_t>(i)];
}

}  // namespace runner
