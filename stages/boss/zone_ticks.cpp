#include "stages/boss/zone_ticks.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "stages/boss/boss_texts.h"

namespace boss {

namespace {
// The marker moves a few units a frame while it sweeps; a move this long in one frame is
// its restart jumping to an end of the bar, which crosses no edge the player watched.
constexpr float jump = 60.0f;
}  // namespace

int zone_ticks::band_at(float x) {
    const float d = std::abs(x);
    int band = 0;
    for (std::size_t i = 0; i + 1 < timing::zones.size(); ++i)
        if (d < timing::zones[i].from) band = static_cast<int>(i) + 1;
    return band;
}

void zone_ticks::start() { m_last_x = transform().local_position().x; }

void zone_ticks::late_update() {
    const float x = transform().local_position().x;
    const float last = m_last_x;
    m_last_x = x;
    if (std::abs(x - last) >= jump || band_at(x) == band_at(last)) return;
    if (auto* shown = heard_while.get(); shown && !shown->active_in_hierarchy()) return;
    if (auto* a = audio.get()) a->play_one_shot(nf::synth::tick());
}

}  // namespace boss
