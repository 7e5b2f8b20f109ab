#pragma once
// The red-light stage's fixed texts and numbers: log lines, animator parameters, tags,
// timed-call names and the timings of the red-light sequence. Other tools (bots, traces,
// tests) match on these, so they live here once and are never retyped.

#include <array>
#include <string_view>

#include "scenes/kit/kit_names.h"
#include "stages/common/figure_texts.h"

namespace redlight::texts {

// ---- log lines ----
inline constexpr std::string_view log_turn_head = "TurnHead";  // a red light begins
using game::figure_texts::log_caught;                                // touch held while watched
using game::figure_texts::log_idle;                                  // touch went up
using game::figure_texts::log_run;                                   // touch went down
using game::figure_texts::log_win;                                   // the finish reached

// ---- animator parameters: the figure kit's one table ----
inline constexpr std::string_view bool_run = kit::params::is_run;
inline constexpr std::string_view bool_idle = kit::params::is_idle;
inline constexpr std::string_view bool_jump_goal = kit::params::is_jump_goal;
inline constexpr std::string_view trigger_run = kit::params::run;
inline constexpr std::string_view trigger_idle = kit::params::idle;
inline constexpr std::string_view trigger_jump_goal = kit::params::jump_goal;

// ---- the fail panel's line: what happened ----
inline constexpr std::string_view fail_line_time = "TIME'S UP!";

// ---- the how-to-play card ----
inline constexpr std::string_view how_line1 = "HOLD TO RUN";
inline constexpr std::string_view how_line2 = "LET GO WHEN SHE TURNS!";

// ---- the light sign under the timer ----
inline constexpr std::string_view sign_go = "GO!";
inline constexpr std::string_view sign_stop = "STOP!";
inline constexpr std::string_view icon_go = "go";      // the UI renderer's arrow ahead
inline constexpr std::string_view icon_stop = "hand";  // and its open hand

// ---- tags and timed calls ----
using game::figure_texts::tag_finish;
inline constexpr std::string_view call_run = "run";  // enemies::StartRun's timed call

}  // namespace redlight::texts

namespace redlight::timing {

// The red-light sequence: the four plain waits between its steps. The steps fall at
// 0.0 s (turn), 0.5 s (freeze and mark), 1.2 s (volley), 1.5 s (shooting moment) and
// 2.5 s (green light again).
inline constexpr double head_turn = 0.5;        // the head's tween, both ways
inline constexpr double wait_turn = 0.5;        // turn -> freeze
inline constexpr double wait_freeze = 0.7;      // freeze -> volley
inline constexpr double wait_volley = 0.3;      // volley -> shooting moment
inline constexpr double wait_shooting = 1.0;    // shooting moment -> green light
inline constexpr double shot_interval = 0.1;   // between two guards' shots
inline constexpr double die_interval = 0.1;    // between two marked runners' deaths

// Random ranges (whole-number ranges exclude their upper end, float ranges include both).
inline constexpr float first_buzz_min = 0.5f, first_buzz_max = 3.1f;  // first red light
inline constexpr int green_min = 2, green_end = 6;                    // 2 to 5 s of green
inline constexpr float restart_min = 0.2f, restart_max = 1.0f;        // crowd restart delay
inline constexpr int marks_min = 2, marks_end = 5;                    // 2 to 4 marked runners
inline constexpr float runner_speed_min = 2.0f, runner_speed_max = 3.1f;
using game::figure_timing::number_end;                                     // shirt numbers 100..899
using game::figure_timing::number_min;

// Result delays (seconds until the panel shows).
using game::figure_timing::runner_win_delay;           // the runner stage's finish routine
using game::figure_timing::shot_fail_delay;            // the player was shot
using game::figure_timing::win_delay;                  // finish reached
inline constexpr float time_fail_delay = 1.0f;  // the countdown ran out

// Ragdoll pushes (impulse strength, against the figure's forward).
using game::figure_timing::figure_push;            // IsKinematic(false) of the figure classes
inline constexpr float runner_push = 10.0f; // a crowd runner's death

}  // namespace redlight::timing
