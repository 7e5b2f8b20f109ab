#pragma once
// The fixed texts and numbers of the shared player figure (player_lvl1) and the ragdoll
// figures: log lines, the finish tag, result delays and the ragdoll push. The red-light
// stage and the runner stage both match on these, so they live here once.

#include <string_view>

namespace game::figure_texts {

// ---- log lines ----
inline constexpr std::string_view log_run = "Run";         // touch went down
inline constexpr std::string_view log_idle = "Idle";       // touch went up
inline constexpr std::string_view log_caught = "BooYah!";  // touch held while watched
inline constexpr std::string_view log_win = "Win!";        // the finish reached

// ---- the fail panel's line when the figure is shot ----
inline constexpr std::string_view fail_line_caught = "CAUGHT!";

// ---- tags ----
inline constexpr std::string_view tag_finish = "Finish";

}  // namespace game::figure_texts

namespace game::figure_timing {

// Result delays (seconds until the panel shows).
inline constexpr float win_delay = 3.0f;         // finish reached
inline constexpr float shot_fail_delay = 2.0f;   // the player was shot
inline constexpr float runner_win_delay = 3.5f;  // the runner stage's finish routine

// Ragdoll push (impulse strength, against the figure's forward) of IsKinematic(false).
inline constexpr float figure_push = 2.0f;

// Shirt numbers, a whole-number range excluding its upper end: 100..899.
inline constexpr int number_min = 100, number_end = 900;

}  // namespace game::figure_timing
