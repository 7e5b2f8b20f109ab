#pragma once
// The boss stage's fixed texts and numbers: the swing's animator bool, the boss's moves
// and poses, the power bar's zones, the hit timings, labels and object names. Tools
// match on these, so they live here once and are never retyped.

#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "scenes/kit/kit_names.h"

namespace boss::texts {

inline constexpr std::string_view bool_swing = kit::params::bat;  // "isBongChay"

// ---- labels ----
inline constexpr std::string_view how_line1 = "STOP THE MARKER";
inline constexpr std::string_view how_line2 = "HIT WHEN IT'S IN THE GREEN!";
inline constexpr std::string_view hit_label = "HIT!";
inline constexpr std::string_view boss_label = "BOSS";

// ---- object names ----
namespace names {
inline constexpr std::string_view boss = "Boss";
inline constexpr std::string_view player = "Player";         // carries player_boss
inline constexpr std::string_view player_win = "PlayerWin";  // the victory figure
inline constexpr std::string_view hit_panel = "ChoseHit";
inline constexpr std::string_view hit_button = "HitButton";
inline constexpr std::string_view power_bar = "PowerBar";
inline constexpr std::string_view marker = "PowerMarker";    // carries auto_move_slider_boss and zone_ticks
inline constexpr std::string_view zone_tick = "ZoneTick";    // a mark at each band edge
inline constexpr std::string_view zone_label = "ZoneLabel";  // a band's number
inline constexpr std::string_view hp_bar = "HPBoss";
inline constexpr std::string_view camera = "Main Camera";
inline constexpr std::string_view music = "Music";
}  // namespace names

}  // namespace boss::texts

namespace boss::timing {

// ---- the boss ----
inline constexpr glm::vec3 home{0.0f, 2.11f, 3.0f};
inline constexpr glm::vec3 facing{0.0f, 180.0f, 0.0f};        // towards the player
inline constexpr glm::vec3 recoil_tilt{-10.0f, 180.0f, -10.0f};
inline constexpr double bob_seconds = 0.5;                     // out to a bob target, and back home
inline constexpr float bob_delay_min = 0.1f, bob_delay_max = 2.0f;  // uniform, both ends included
inline constexpr double tilt_seconds = 0.2;
inline constexpr glm::vec3 knocked_up{-0.5f, 3.0f, 3.5f};
inline constexpr glm::vec3 knocked_down{-1.0f, 1.5f, 4.0f};
inline constexpr double knock_step = 0.25;
inline constexpr glm::vec3 knocked_turn{-90.0f, 180.0f, 0.0f};
inline constexpr double knock_turn_seconds = 0.5;

// ---- health and damage ----
inline constexpr float total_hp = 100.0f;
inline constexpr float base_damage = 20.0f;

// ---- the hit ----
inline constexpr double hit_lock = 1.0;      // a new hit is refused this long after one
inline constexpr float swing_seconds = 1.3f; // the bat swing: wind-up, strike, follow-through
inline constexpr double victory_wait = 0.5;
inline constexpr float win_delay = 2.0f;

// ---- the power bar ----
inline constexpr float bar_half = 300.0f;   // the marker's local x runs from -300 to 300
inline constexpr double sweep_seconds = 2.0; // one way across
struct Zone {
    float from;   // |x| at or beyond this...
    float power;  // ...gives this power (the first row that matches)
};
inline constexpr std::array<Zone, 4> zones{{{235.0f, 1.0f}, {132.0f, 1.5f}, {41.0f, 2.0f}, {0.0f, 3.0f}}};

// The numbers drawn over the bands, at the middle of each band they name (both sides of
// the centre but the centre's own): the powers 1, 2 and 3. The 1.5 band between the 1
// and the 2 is told by its two tick marks.
struct ZoneLabel {
    float at;               // |x| of the label's middle
    std::string_view text;
};
inline constexpr std::array<ZoneLabel, 3> zone_labels{{{(bar_half + 235.0f) / 2.0f, "1"}, {(132.0f + 41.0f) / 2.0f, "2"}, {0.0f, "3"}}};

}  // namespace boss::timing
