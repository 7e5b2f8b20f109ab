#pragma once
// The fixed texts and numbers of the hunter arena: animator bools, the weapon tag, the
// living-count label, the timed-call name, result delays, reaches and the arena's size.

#include <string_view>

namespace hunter::texts {

// ---- the fail panel's line: what happened ----
inline constexpr std::string_view fail_line = "YOU WERE HIT!";

// ---- animator bools ----
inline constexpr std::string_view bool_run = "isRun";
inline constexpr std::string_view bool_idle = "isIdle";
inline constexpr std::string_view bool_jump_goal = "isJumpGoal";
inline constexpr std::string_view bool_bat = "isBongChay";
inline constexpr std::string_view bool_knife = "isKnife";
inline constexpr std::string_view bool_shoot = "isShoot";

// ---- tags and names ----
inline constexpr std::string_view tag_weapon = "Weapon";
inline constexpr std::string_view joystick = "Movement";  // the on-screen stick, read by name
inline constexpr std::string_view call_run = "run";       // StartRun's timed call

// ---- HUD ----
inline constexpr std::string_view living_prefix = "Living: ";  // + alive + "/" + all
inline constexpr std::string_view hit_button = "HIT";
inline constexpr std::string_view how_line1 = "DRAG TO WALK";
inline constexpr std::string_view how_line2 = "HIT WHEN THE RING TURNS RED!";

}  // namespace hunter::texts

namespace hunter::timing {

inline constexpr float win_delay = 3.5f;   // every opponent down: seconds to the win panel
inline constexpr float fail_delay = 2.0f;  // the player struck: seconds to the fail panel

inline constexpr float player_speed = 7.0f;       // units/s at full deflection
inline constexpr float opponent_speed = 7.0f;     // moveSpeed before the scene sets its own
inline constexpr float reach = 2.5f;              // max_target: farther figures cannot be locked
inline constexpr float search_limit = 10.0f;      // the nearest search starts here
inline constexpr float strike_distance = 0.65f;   // kc_weapon, whatever the scene holds
inline constexpr float arena_half = 15.0f;        // the square runs from -15 to 15 on x and z
inline constexpr int wander_min = -15, wander_end = 15;  // whole-number wander points, end excluded

inline constexpr float player_weapon_window = 1.5f;  // end_mesh_weapon: the player's hit volume stays live
inline constexpr float opponent_weapon_on = 0.2f;    // enableMeshWeapon
inline constexpr float opponent_attack = 2.0f;       // resetAttacking: the opponent's attack lock
inline constexpr float run_speed_min = 2.0f, run_speed_max = 3.1f;  // run(): inclusive float range
inline constexpr float death_push = 10.0f;           // AddForce(false, 10) at death
inline constexpr float hit_marker_time = 0.5f;       // removeHitPlayerOld

inline constexpr int number_min = 100, number_end = 900;  // shirt numbers 100..899

}  // namespace hunter::timing
