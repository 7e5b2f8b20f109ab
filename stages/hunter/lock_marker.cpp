/*
 * Follows the player's lock from frame to frame and puts one ring under the locked target. A
 * living target shows the ring and moves it, its width coming from the time since the lock began;
 * no target, a dead one, or a finished player hides it.
 */
#include "stages/hunter/lock_marker.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "stages/hunter/enemies_hunter.h"
#include "stages/hunter/player_hunter.h"

namespace hunter {

float lock_marker::size_at(double since_lock) {
    const float t = static_cast<float>(since_lock);
    if (since_lock < close_seconds) {
        const float k = t / static_cast<float>(close_seconds);
        const float eased = 1.0f - (1.0f - k) * (1.0f - k);  // fast, then settling
        return wide + (tight - wide) * eased;
    }
    const float beat = t - static_cast<float>(close_seconds);
    return tight * (1.0f + pulse * std::sin(6.2831853f * pulses_per_second * beat));
}

void lock_marker::late_update() {
    auto* r = ring.get();
    if (!r) return;
    auto* me = hunter.get();
    enemies_hunter* target = me && !me->isDead && !me->isWin ? me->TargetKill.get() : nullptr;
    if (target && target->isDead) target = nullptr;
    if (!target) {
        // Forgetting the target here makes a later lock on the same opponent close in and blip
        // again.
        m_locked = nullptr;
        r->set_active(false);
        return;
    }
    const double now = engine().time().time;
    if (target != m_locked) {
        m_locked = target;
        m_since = now;
        if (auto* a = audio.get()) a->play_one_shot(nf::synth::blip());
    }
    r->set_active(true);
    const glm::vec3 at = target->transform().position();
    r->transform().set_position({at.x, 0.03f, at.z});
    const float s = size_at(now - m_since);
    r->transform().set_local_scale({s, 1.0f, s});
}

}  // namespace hunter
