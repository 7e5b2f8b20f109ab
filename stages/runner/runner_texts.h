#pragma once
// The runner stage's fixed texts and numbers: tags, storage keys, log lines, labels and
// the timings of the run. Bots, tests and tools match on these, so they live here once.

#include <string_view>

#include "scenes/kit/kit_names.h"
#include "stages/common/figure_texts.h"

namespace runner::texts {

// ---- tags ----
inline constexpr std::string_view tag_obstacle = "Obstacle";
inline constexpr std::string_view tag_thorn = "Thorn";
inline constexpr std::string_view tag_saw = "Saw";
using game::figure_texts::tag_finish;

// ---- storage keys (the track builder's first-run reset) ----
inline constexpr std::string_view game_name = "Trovask_";
inline constexpr std::string_view current_level = "Current_Level";
inline constexpr std::string_view check_ver = "check_ver_2";
inline constexpr std::string_view total_coin = "Trovask_total_coin";
inline constexpr std::string_view current_car = "Trovask_current_car";

// ---- animator parameters: the figure kit's one table ----
inline constexpr std::string_view bool_moving = kit::params::moving;
inline constexpr std::string_view trigger_die = kit::params::die;
inline constexpr std::string_view trigger_win = kit::params::win;

// ---- the level map file ----
inline constexpr std::string_view map_file = "level_map.json";
inline constexpr std::string_view map_member = "dataMap";
inline constexpr std::string_view empty_track_head = "0,0,0,0,0,";
inline constexpr std::string_view empty_track_tail = "0,0,0,0,0";

// ---- error lines (the game's own data failing its checks) ----
inline constexpr std::string_view err_map_missing = "Level map: cannot read {}";
inline constexpr std::string_view err_map_malformed = "Level map: {} is not valid JSON ({})";
inline constexpr std::string_view err_map_shape = "Level map: {}";
inline constexpr std::string_view err_no_records = "Level map: \"dataMap\" holds no records; the track has no enemy groups";
inline constexpr std::string_view err_bad_entry = "Level map: enemy entry \"{}\" is not two whole numbers joined by \"_\"; skipped";
inline constexpr std::string_view err_count_cap =
    "Level map: enemy entry \"{}\" asks for more groups than a track holds ({}); read as {}";
inline constexpr std::string_view err_groups_cap =
    "Level map: the enemy list asks for {} groups; a track holds at most {}, so {} are laid";
inline constexpr std::string_view err_bad_type = "Level map: enemy type {} has no template (0 to {}); skipped";
inline constexpr std::string_view err_no_order = "Level map: enemy template {} has no OderIdEnemy; its group is skipped";
inline constexpr std::string_view err_strips = "Road: side strips failed {} times ({}); the road keeps {} strips";

// ---- timed calls and routines ----
inline constexpr std::string_view routine_create = "AwaitCreateLevel";
inline constexpr std::string_view routine_check = "AwaitCheckEnemy";
inline constexpr std::string_view routine_dead = "show_UI_dead";

// ---- the fail panel's line: what happened ----
inline constexpr std::string_view fail_line_hazard = "YOU HIT A HAZARD!";

// ---- the HUD ----
inline constexpr std::string_view how_line1 = "DRAG TO STEER";
inline constexpr std::string_view how_line2 = "DODGE SAWS AND SPIKES!";
inline constexpr std::string_view start_hint = "HOLD AND DRAG";

}  // namespace runner::texts

namespace runner::timing {

inline constexpr double ready_wait = 1.0;         // road placed -> start panel and scout
inline constexpr float fail_delay = 2.0f;         // hazard contact -> fail panel
inline constexpr double drop_time = 0.3;          // a revealed group's drop onto the road
inline constexpr float drop_height = 5.0f;        // ... from this far above
inline constexpr double follow_time = 1.0;        // the runner's chase of its path point
inline constexpr double face_time = 0.3;          // the waiting runner turns along the road
inline constexpr double lean_time = 0.2;          // the body's lean
inline constexpr float lean_threshold = 0.5f;     // units of offset before the body leans
inline constexpr float lean_degrees = 30.0f;
inline constexpr double camera_time = 1.0;        // camera distance and win moves
inline constexpr double camera_win_delay = 0.5;
inline constexpr int camera_size_span = 40;       // sizes 1 .. 41 span near to far
inline constexpr double walker_turn = 0.1;        // a walker's turn at the end of a leg
inline constexpr float strip_offset = 0.5f;       // side strips: shifted this far either side
inline constexpr float strip_drop = 0.1f;         // ... and this far down
inline constexpr int strip_attempts = 3;          // side-strip step tries before giving up
inline constexpr int group_rounds = 100;          // group-size draws before giving up
// The most enemy groups one track holds: as many as the group-size draws always lay in
// full (each round lays at least one), so a map asking for more never builds a road of
// thousands of cells.
inline constexpr int max_groups = group_rounds;

}  // namespace runner::timing
