#pragma once
// The candy stage's fixed texts and numbers: log lines, tags, animator parameters, timed
// call names, the timings of the carving and the labels the player reads. Bots, tests and
// traces match on these, so they live here once and are never retyped.

#include <string_view>

namespace candy::texts {

// ---- the fail panel's line: what happened ----
inline constexpr std::string_view fail_line_time = "TIME'S UP!";
inline constexpr std::string_view fail_line_cracked = "THE SHAPE CRACKED!";

// ---- log lines (RayMethod) ----
inline constexpr std::string_view log_throw = "throw";  // an outer piece came off
inline constexpr std::string_view log_fail = "Fail";    // a shape piece was touched

// ---- tags ----
inline constexpr std::string_view tag_extra = "extra";        // an outer piece, still attached
inline constexpr std::string_view tag_inside = "inside";      // a piece of the shape
inline constexpr std::string_view tag_untagged = "Untagged";  // a piece already hit

// ---- the guard's animator ----
inline constexpr std::string_view param_blend = "Blend";  // float: 1 holds the gun ready
inline constexpr std::string_view param_fire = "Fire";    // trigger: the firing clip
inline constexpr std::string_view event_turn_on_gun = "TurnOnGun";
inline constexpr std::string_view event_shoot = "Shoot";

// ---- timed calls and routines, by name ----
inline constexpr std::string_view call_candy_die = "CandyDie";
inline constexpr std::string_view call_candy_win = "CandyWin";
inline constexpr std::string_view routine_touch = "waitStartTouchCandy";

// ---- the countdown text ----
inline constexpr std::string_view time_up_text = "0:0";

// ---- labels ----
inline constexpr std::string_view how_line_1 = "BREAK OFF THE EDGES";
inline constexpr std::string_view how_line_2 = "don't crack the shape!";
inline constexpr std::string_view hint_text = "SWIPE AROUND THE SHAPE";

}  // namespace candy::texts

namespace candy::timing {

inline constexpr double touch_open_delay = 0.5;  // the start tap never breaks a piece
inline constexpr double die_delay = 1.0;         // shape touched -> the guard fires
inline constexpr double win_call_delay = 1.0;    // last outer piece -> CandyWin
inline constexpr float shape_fail_delay = 3.5f;  // Fail(3.5): a shape piece touched
inline constexpr float time_fail_delay = 1.0f;   // Fail(1.0): the countdown ran out
inline constexpr float win_delay = 3.0f;         // Win(3.0) from CandyWin

inline constexpr float timer_default = 30.0f;    // seconds, the class's initial value
inline constexpr float timer_long = 60.0f;       // with the stored "candy" count below
inline constexpr int long_timer_candy_count = 3;
inline constexpr float warn_below = 10.0f;       // seconds left when the warning starts
inline constexpr int tutorial_levelshow = 2;     // the level number that shows the hint

inline constexpr float blend_ready = 1.0f;       // the guard's pose from the scene's start

}  // namespace candy::timing
