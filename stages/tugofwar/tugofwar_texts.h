#pragma once
// The tug-of-war stage's fixed texts and numbers: log lines, tags, animator triggers,
// the pull and drift speeds, the result push and delays, and the how-to-play card. The
// bot, the tests and the HUD read them here, never retyped.

#include <string_view>

#include "scenes/kit/kit_names.h"

namespace tugofwar::texts {

// ---- the fail panel's line: what happened ----
inline constexpr std::string_view fail_line = "PULLED IN!";

// ---- log lines ----
inline constexpr std::string_view log_loose = "Loose";  // the player's team reached the gap
inline constexpr std::string_view log_win = "Win";      // an opponent reached the gap

// ---- tags of the team members' colliders ----
inline constexpr std::string_view tag_player = "Player";
inline constexpr std::string_view tag_enemy = "enemy";

// ---- animator parameters: the figure kit's one table ----
inline constexpr std::string_view trigger_pull = kit::params::pull;
inline constexpr std::string_view trigger_victory = kit::params::victory;
inline constexpr std::string_view bool_run = kit::params::is_run;
inline constexpr std::string_view bool_idle = kit::params::is_idle;
inline constexpr std::string_view bool_jump_goal = kit::params::is_jump_goal;

// ---- the how-to-play card and the in-play hint ----
inline constexpr std::string_view how_line1 = "TAP FAST TO PULL";
inline constexpr std::string_view how_line2 = "DRAG THEM INTO THE GAP!";
inline constexpr std::string_view tap_hint = "TAP!";
inline constexpr std::string_view meter_you = "YOU";
inline constexpr std::string_view meter_them = "THEM";

}  // namespace tugofwar::texts

namespace tugofwar::tuning {

inline constexpr float pull_speed = 5.0f;    // pullSpeed: a tap's step is this × the frame time
inline constexpr float drift_speed = 0.5f;   // units a second back towards the opponents
inline constexpr float result_push = 200.0f; // impulse on each losing member, along forward
inline constexpr float result_delay = 2.0f;  // Win(2) / Fail(2)

}  // namespace tugofwar::tuning
