/*
 * Eases an animator blend towards 1 while the manager's stopmovement flag is set and back to 0
 * after, and shows the flash object briefly whenever the shot's play count changes.
 */
#include "stages/redlight/guard_pose.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "scenes/kit/kit_names.h"
#include "shell/gamemanager.h"

namespace redlight {

using game::Gamemanager;

void guard_pose::update() {
    const double dt = engine().time().delta;
    auto* gm = Gamemanager::Instance.get();
    const float target = gm && gm->stopmovement ? 1.0f : 0.0f;
    const float step = raise_rate * static_cast<float>(dt);
    // min and max stop the step at the target; at 4 per second a full swing takes 0.25 s.
    m_blend = m_blend < target ? std::min(target, m_blend + step) : std::max(target, m_blend - step);
    if (auto* anim = get_component<nf::Animator>()) anim->set_float(kit::params::blend, m_blend);

    if (auto* s = shot.get(); s && s->play_count() != m_shots) {
        m_shots = s->play_count();
        m_flash_left = flash_time;
    }
    m_flash_left -= dt;
    if (auto* f = flash.get()) f->set_active(m_flash_left > 0.0);
}

}  // namespace redlight
