/*
 * Moves a chosen child to a position and restarts its effect; callers can reach it through a
 * static handle set on awake.
 */
#include "stages/runner/particle_manager.h"

#include "engine/render/render.h"

namespace runner {

nf::Handle<ParticleManager> ParticleManager::instance;

void ParticleManager::awake() { instance = this; }

void ParticleManager::PlayParticle(int _index, glm::vec3 _position) {
    // Checked before the cast, which would turn -1 into a huge index.
    if (_index < 0) return;
    nf::GameObject* child = game_object().child(static_cast<std::size_t>(_index));
    if (!child) return;
    child->transform().set_position(_position);
    if (auto* p = child->get_component<nf::ParticleSystem>()) {
        p->clear();
        p->play();
    }
}

}  // namespace runner
