#include "stages/candy/candy_view.h"

namespace candy {

nf::Camera* LevelCameras::main(const nf::Engine& engine) {
    if (!m_listed) {
        for (nf::Camera* c : engine.find_components<nf::Camera>(true)) m_cameras.emplace_back(c);
        m_listed = true;
    }
    nf::Camera* best = nullptr;
    for (const auto& h : m_cameras) {
        nf::Camera* c = h.get();
        if (!c || !c->enabled() || !c->game_object().active_in_hierarchy()) continue;
        if (!best || c->priority > best->priority) best = c;
    }
    return best;
}

}  // namespace candy
