#pragma once
// Haptics: the vibration a phone build makes when an action lands. The game calls
// fx::haptic(engine, kind); what happens is the platform's business. The desktop window
// and the headless runs have no motor, so the default sink writes the call to the log,
// where --trace shows it ("haptic tick"). A phone build installs its own sink once at
// start-up with set_haptics.

#include <string_view>

namespace nf { class Engine; }

namespace game::fx {

enum class Haptic { tick, thud, warning, success };

std::string_view haptic_text(Haptic kind);

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void play(nf::Engine& engine, Haptic kind) = 0;
};

// The sink used from now on; null restores the logging default. Not owned.
void set_haptics(Haptics* sink);

// One call per moment; every call also reaches the log (and the trace). With the player's
// vibration switch off (settings_haptics 0) it does nothing: no sink call, no line.
void haptic(nf::Engine& engine, Haptic kind);

}  // namespace game::fx
