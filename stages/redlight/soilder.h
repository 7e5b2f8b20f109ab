#pragma once
// soilder: one guard beside the field. Shoot fires one visible shot at a runner marked
// for this red light (when there is one) and always makes the shot's sound; guards
// never aim at the player.

#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/scene/game_object.h"

namespace redlight {

class soilder final : public nf::Component {
public:
    nf::Handle<nf::ParticleSystem> bulletParticle;  // shot effect, found among the children
    nf::Handle<nf::AudioSource> audio;              // shot sound, on the guard itself

    // ---- engine hooks ----
    void start() override;

    // ---- the guard's operations ----
    void Shoot();
    void Stop() {}  // end-of-volley hook (Detector::StopSoilders)
};

}  // namespace redlight
