#pragma once
// The player's settings: four on/off switches, each an int in the store (1 = on), read
// where they act, so a change holds from the next call on.
//   - sound effects, music: each silences its category of the mix (nf::AudioCategory),
//     on top of the mute control, which silences everything and keeps its own key;
//   - vibration: off, the feedback kit makes no haptic call at all;
//   - reduce flashing: on, the feedback kit turns screen flashes, tint pulses and shakes
//     into gentle fades.
// The two sound switches live in the engine's mix, so they are applied at launch, when a
// level scene is built, and at once when the settings panel changes them.

#include <array>
#include <string_view>

#include "shell/keys.h"

namespace nf {
class Engine;
class KeyValueStore;
}  // namespace nf

namespace game::settings {

enum class Switch { sfx, music, haptics, reduce_flashing };

struct SwitchInfo {
    Switch which;
    std::string_view key;    // in the store
    bool default_on;         // before the player ever touched it
    std::string_view label;  // its row on the settings panel
    std::string_view name;   // its row's object name, for bots and tests
};

inline constexpr std::array<SwitchInfo, 4> switches{{
    {Switch::sfx, keys::settings_sfx, true, "SOUND EFFECTS", "SettingSfx"},
    {Switch::music, keys::settings_music, true, "MUSIC", "SettingMusic"},
    {Switch::haptics, keys::settings_haptics, true, "VIBRATION", "SettingHaptics"},
    {Switch::reduce_flashing, keys::settings_reduce_flashing, false, "REDUCE FLASHING", "SettingReduceFlashing"},
}};

inline constexpr std::string_view title = "SETTINGS";
inline constexpr std::string_view on_text = "ON";
inline constexpr std::string_view off_text = "OFF";

const SwitchInfo& info(Switch which);

// Any stored value but 0 reads as on; a key never written reads as its default.
bool is_on(const nf::KeyValueStore& store, Switch which);
bool is_on(nf::Engine& engine, Switch which);
// Stores the switch and applies it at once. Returns the new state.
bool set(nf::Engine& engine, Switch which, bool on);
bool toggle(nf::Engine& engine, Switch which);

// The stored sound switches onto the engine's mix.
void apply_sound(nf::Engine& engine);

}  // namespace game::settings
