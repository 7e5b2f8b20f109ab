#include "stages/common/haptics.h"

#include "engine/engine.h"
#include "shell/settings.h"
#include "stages/common/feedback_texts.h"

namespace game::fx {

namespace {
Haptics* g_sink = nullptr;
}

std::string_view haptic_text(Haptic kind) {
    switch (kind) {
        case Haptic::tick: return texts::haptic_tick;
        case Haptic::thud: return texts::haptic_thud;
        case Haptic::warning: return texts::haptic_warning;
        case Haptic::success: return texts::haptic_success;
    }
    return texts::haptic_tick;
}

void set_haptics(Haptics* sink) { g_sink = sink; }

void haptic(nf::Engine& engine, Haptic kind) {
    // Vibration switched off means no call at all, not a quieter one.
    if (!settings::is_on(engine, settings::Switch::haptics)) return;
    // Logged whatever the sink: a phone's motor cannot be seen in a trace.
    engine.log().info(haptic_text(kind));
    if (g_sink) g_sink->play(engine, kind);
}

}  // namespace game::fx
