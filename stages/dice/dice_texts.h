#pragma once
// The dice stage's fixed texts and numbers: animator names, clip events, timed calls,
// object names the bot and tests find, the labels on screen and the timings of the
// roll. Tools match on these, so they live here once and are never retyped.

#include <string_view>

#include "scenes/kit/kit_names.h"

namespace dice::texts {

// ---- the fail panel's line: what happened ----
inline constexpr std::string_view fail_line = "WRONG GUESS!";

// ---- animator: the guard's parameters and its firing clip's events ----
inline constexpr std::string_view float_blend = kit::params::blend;  // 1 = gun ready
inline constexpr std::string_view trigger_fire = kit::params::fire;
inline constexpr std::string_view event_turn_on_gun = kit::events::turn_on_gun;
inline constexpr std::string_view event_shoot = kit::events::shoot;

// ---- timed calls ----
inline constexpr std::string_view call_win = "CandyWin";  // the win view, 1 s after a right guess

// ---- the outcomes, in outcome order: model names and picture names alike ----
inline constexpr std::string_view outcome_names[3] = {"Ball", "Block", "Cross"};

// ---- labels ----
inline constexpr std::string_view how_line1 = "WATCH THE LAMP";
inline constexpr std::string_view how_line2 = "PICK WHAT THE EGG HOLDS!";
inline constexpr std::string_view choose_label = "WHAT'S INSIDE?";

// ---- object names ----
namespace names {
inline constexpr std::string_view guard = "Guard";             // carries diceSoilder
inline constexpr std::string_view player = "Player";
inline constexpr std::string_view egg = "Egg";                 // ob_play
inline constexpr std::string_view egg_body = "EggBody";        // its closed body (child 0)
inline constexpr std::string_view egg_shell = "EggShell";      // parent of the shell pieces (child 1)
inline constexpr std::string_view reveal = "Reveal";           // FinalOb
inline constexpr std::string_view lamp_show = "LampShow";      // FinalOb2
inline constexpr std::string_view choice_panel = "ChoseType";  // the choice panel
inline constexpr std::string_view choice_button[2] = {"ChoiceButton0", "ChoiceButton1"};
inline constexpr std::string_view play_cam = "PlayCam";
inline constexpr std::string_view final_cam = "FinalCam";
inline constexpr std::string_view menu_cam = "Main Camera";
inline constexpr std::string_view music = "Music";
}  // namespace names

}  // namespace dice::texts

namespace dice::timing {

// ---- the choice ----
inline constexpr double panel_delay = 1.0;  // the choice panel shows this long after the start
inline constexpr double lamp_seconds = 1.6; // the lamp shows the drawn outcome this long from the start

// ---- the roll, from the tap ----
inline constexpr float spin_x = 1800.0f, spin_z = 1440.0f;  // Euler degrees turned
inline constexpr int spin_y_min = 1000, spin_y_end = 2000;  // a whole number in [1000, 2000)
inline constexpr double spin_seconds = 1.8;
inline constexpr float rise_y = 5.0f;        // local y at the top of the throw
inline constexpr double rise_seconds = 1.0;
inline constexpr float settle_y = 2.0f;      // local y it sinks back to once open
inline constexpr double settle_seconds = 0.8;
inline constexpr float reveal_start_y = 0.3f;  // the outcome starts here (local)...
inline constexpr float reveal_y = 1.0f;        // ...and rises to here
inline constexpr double reveal_seconds = 1.0;
inline constexpr double check_at = rise_seconds + settle_seconds + reveal_seconds;  // 2.8 s

// ---- results ----
inline constexpr double win_view_delay = 1.0;  // CandyWin after a right guess
inline constexpr float win_delay = 3.0f;       // the win panel after CandyWin
inline constexpr float fail_delay = 3.5f;      // the fail panel after the guard fires
inline constexpr float guard_ready_blend = 1.0f;

}  // namespace dice::timing
