/*
 * Runs one pane's mark through a single flash: show lights it, rings the row's note and books its
 * own hide, while update spins and pulses the sparkle from the time show recorded. Without a mark,
 * show does nothing at all, not even the note.
 */
#include "stages/glassbridge/safe_mark.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "stages/glassbridge/glassbridge_texts.h"

namespace glassbridge {

namespace {
constexpr std::string_view call_hide = "hideMark";
}

void safe_mark::show(int row) {
    auto* m = mark.get();
    if (!m) return;
    m->set_active(true);
    m_since = engine().time().time;
    if (auto* a = audio.get()) a->play_one_shot(nf::synth::rising_note(row));
    // Drops a hide still pending from an earlier show, which would otherwise cut this one short of
    // its 0.7 s.
    cancel_invoke(call_hide);
    // The fade back starts flash_hold after the flash does: the mark goes when the pane's
    // own colour has come back.
    invoke(std::string(call_hide), tuning::flash_hold + tuning::flash_out, &safe_mark::hide);
}

void safe_mark::hide() {
    if (auto* m = mark.get()) m->set_active(false);
}

bool safe_mark::shown() const {
    const auto* m = mark.get();
    return m && m->active_in_hierarchy();
}

void safe_mark::update() {
    auto* s = sparkle.get();
    if (!s || !shown()) return;
    const float t = static_cast<float>(engine().time().time - m_since);
    s->transform().set_local_euler_angles({0.0f, 240.0f * t, 0.0f});
    // The scale swings between 0.40 and 1.10, so the sparkle never shrinks to nothing.
    const float twinkle = 0.75f + 0.35f * std::sin(t * 18.0f);
    s->transform().set_local_scale(glm::vec3(twinkle));
}

}  // namespace glassbridge
