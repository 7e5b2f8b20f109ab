#include "stages/redlight/soilder.h"

#include "engine/engine.h"
#include "shell/gamemanager.h"
#include "stages/common/feedback.h"
#include "stages/redlight/crowd_hooks.h"
#include "stages/redlight/enemies.h"

namespace redlight {

using game::Gamemanager;

void soilder::start() {
    audio = get_component<nf::AudioSource>();
    bulletParticle = get_component_in_children<nf::ParticleSystem>();
}

void soilder::Shoot() {
    auto* gm = Gamemanager::Instance.get();
    CrowdLists* lists = gm ? crowd_lists(*gm) : nullptr;
    if (lists && !lists->DummyList.empty()) {
        const int count = static_cast<int>(lists->DummyList.size());
        auto& target = lists->DummyList[static_cast<std::size_t>(engine().random().range(0, count))];
        // A marked runner whose object is already gone leaves nothing to aim at.
        if (auto* runner = target.get())
            if (auto* shot = bulletParticle.get()) {
                shot->transform().look_at(runner->transform().position());
                shot->play();
                // A shot that flies is felt, lightly: the big jolt is kept for the player.
                game::fx::shake(engine(), {.strength = 0.12f, .duration = 0.18f});
                game::fx::haptic(engine(), game::fx::Haptic::tick);
            }
    }
    if (auto* a = audio.get()) a->play();
}

}  // namespace redlight
