#pragma once
// ParticleManager: plays one of its child particle effects at a place, by child index.

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace runner {

class ParticleManager final : public nf::Component {
public:
    static nf::Handle<ParticleManager> instance;

    void awake() override;
    // An index with no child is ignored.
    void PlayParticle(int _index, glm::vec3 _position);
};

}  // namespace runner
