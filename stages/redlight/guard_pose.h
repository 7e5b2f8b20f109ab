#pragma once
// guard_pose: a guard raises its rifle while the watcher looks and lowers it after; the
// muzzle flashes for a moment with every shot its particle system fires.

#include "engine/render/render.h"
#include "engine/scene/game_object.h"

namespace redlight {

class guard_pose final : public nf::Component {
public:
    nf::Handle<nf::ParticleSystem> shot;
    nf::Handle<nf::GameObject> flash;
    float raise_rate = 4.0f;   // 1/s, how fast the rifle comes up or goes down
    double flash_time = 0.06;  // s the flash stays
    void update() override;

private:
    int m_shots = 0;
    double m_flash_left = 0.0;
    float m_blend = 0.0f;
};

}  // namespace redlight
