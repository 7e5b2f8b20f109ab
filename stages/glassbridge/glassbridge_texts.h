#pragma once
// The glass-bridge stage's fixed texts and numbers: log lines, tags, names, animator
// triggers, timed-call names, the flash timings, the jump layout and the result delays.
// The bot, the tests and the builder read them here, never retyped.

#include <string_view>

#include <glm/glm.hpp>

#include "scenes/kit/kit_names.h"

namespace glassbridge::texts {

// ---- the fail panel's line: what happened ----
inline constexpr std::string_view fail_line = "THE GLASS BROKE!";

// ---- log lines ----
inline constexpr std::string_view log_calling = "Calling!";  // the start: the path begins to flash
inline constexpr std::string_view log_die = "Die";           // landed on a breaking pane
inline constexpr std::string_view log_win = "Win";           // landed on the final spot

// ---- tags and names ----
inline constexpr std::string_view tag_break = "break";        // a pane that breaks
inline constexpr std::string_view tag_untagged = "Untagged";  // a safe pane, the final spot
inline constexpr std::string_view final_name = "Final";       // the final spot

// ---- animator triggers: the figure kit's one table ----
inline constexpr std::string_view trigger_jump = kit::params::jump;
inline constexpr std::string_view trigger_jump_goal = kit::params::jump_goal;

// ---- timed calls and routines ----
inline constexpr std::string_view call_jump = "jump";          // opens the jumping
inline constexpr std::string_view routine_show_path = "showPath";

// ---- the HUD ----
inline constexpr std::string_view how_line1 = "WATCH THE SAFE PANES";
inline constexpr std::string_view how_line2 = "JUMP LEFT OR RIGHT!";
inline constexpr std::string_view left_label = "LEFT";
inline constexpr std::string_view right_label = "RIGHT";

}  // namespace glassbridge::texts

namespace glassbridge::tuning {

// The path display, per row.
inline constexpr double flash_in = 0.3;    // to pure green
inline constexpr double flash_hold = 0.5;  // the wait before the fade back (and the next row)
inline constexpr double flash_out = 0.2;   // back to the pane's own colour
inline constexpr glm::vec4 flash_green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr double open_delay = 0.5;  // jumps are accepted this long after the start

// The jump and the layout it assumes (world positions of the figure).
inline constexpr float row_step = 4.0f;       // rows apart along Z; the first row this far ahead of the start
inline constexpr float column_x = 1.5f;       // left pane at -1.5, right pane at +1.5
inline constexpr float peak_y = 16.26f;       // the top of every jump
inline constexpr float glass_y = 14.4f;       // standing on a pane
inline constexpr float platform_y = 15.4f;    // standing on either platform
inline constexpr double jump_time = 1.0;      // seconds a jump takes (Z and X)
inline constexpr double half_jump = 0.5;      // up, then down

inline constexpr float fail_delay = 3.5f;  // Fail(3.5) after the fall
inline constexpr float win_delay = 3.0f;   // Win(3) after the final jump

}  // namespace glassbridge::tuning
