#pragma once
// The red-light stage's fixed texts and numbers: log lines, animator parameters, tags,
// timed-call names and the timings of the red-light sequence. Other tools (bots, traces,
// tests) match on these, so they live here once and are never retyped.

#include <array>
#include <string_view>

namespace game::redlight_texts {

// ---- log lines ----
inline constexpr std::string_view log_turn_head = "TurnHead";  // a red light begins
inline constexpr std::string_view log_run = "Run";             // touch went down
inline constexpr std::string_view log_idle = "Idle";           // touch went up
inline constexpr std::string_view log_caught = "BooYah!";      // touch held while watched
inline constexpr std::string_view log_win = "Win!";            // the finish reached

// ---- animator bools (player_lvl1 and the ragdoll figures) ----
inline constexpr std::string_view bool_run = "isRun";
inline constexpr std::string_view bool_idle = "isIdle";
inline constexpr std::string_view bool_jump_goal = "isJumpGoal";

// ---- animator triggers (the second player variant and the crowd) ----
inline constexpr std::string_view trigger_run = "Run";
inline constexpr std::string_view trigger_idle = "Idle";
inline constexpr std::string_view trigger_jump_goal = "JumpGoal";

// ---- tags and timed calls ----
inline constexpr std::string_view tag_finish = "Finish";
inline constexpr std::string_view call_run = "run";  // enemies::StartRun's timed call

}  // namespace game::redlight_texts

namespace game::redlight_timing {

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
inline constexpr double dummy_kill = 6.0;      // DummyKill removes its object

// Random ranges (whole-number ranges exclude their upper end, float ranges include both).
inline constexpr float first_buzz_min = 0.5f, first_buzz_max = 3.1f;  // first red light
inline constexpr int green_min = 2, green_end = 6;                    // 2 to 5 s of green
inline constexpr float restart_min = 0.2f, restart_max = 1.0f;        // crowd restart delay
inline constexpr int marks_min = 2, marks_end = 5;                    // 2 to 4 marked runners
inline constexpr float runner_speed_min = 2.0f, runner_speed_max = 3.1f;
inline constexpr int number_min = 100, number_end = 900;             // shirt numbers 100..899

// Result delays (seconds until the panel shows).
inline constexpr float win_delay = 3.0f;        // finish reached
inline constexpr float shot_fail_delay = 2.0f;  // the player was shot
inline constexpr float time_fail_delay = 1.0f;  // the countdown ran out
inline constexpr float runner_win_delay = 3.5f; // the runner stage's finish routine

// Ragdoll pushes (impulse strength, against the figure's forward).
inline constexpr float figure_push = 2.0f;  // IsKinematic(false) of the figure classes
inline constexpr float runner_push = 10.0f; // a crowd runner's death

}  // namespace game::redlight_timing
