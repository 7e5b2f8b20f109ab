#pragma once
// The shell's fixed texts: log lines, analytics event and parameter names, labels, scene
// names and timed-call names. Texts of the game's own design keep their exact spelling
// (typos included: other tools match on them); the error lines of the repairs are ours.

#include <string_view>

namespace game::texts {

// ---- scenes ----
// The cash a won level pays on NEXT; the win panel's "+150" is written from it.
inline constexpr int level_reward = 150;

inline constexpr std::string_view scene_boot = "Boot";
inline constexpr std::string_view scene_menu = "Menu";
inline constexpr std::string_view scene_consent = "GoogleUmpScene";

// ---- timed calls ----
inline constexpr std::string_view call_win = "Winmethod";
inline constexpr std::string_view call_fail = "Failmethod";

// ---- labels ----
inline constexpr std::string_view level_label = "LEVEL ";
inline constexpr std::string_view creating = "CREATING...";
inline constexpr std::string_view loading = "LOADING...";
// The shop's notice when a rewarded ad was closed before its reward, and how long it shows.
inline constexpr std::string_view reward_forfeited = "Watch to the end to unlock";
inline constexpr double reward_notice_seconds = 2.5;

// ---- analytics ----
inline constexpr std::string_view event_level_prefix = "Level_";
inline constexpr std::string_view event_start_suffix = "_Start";
inline constexpr std::string_view event_win_suffix = "_Win";
inline constexpr std::string_view event_fail_suffix = "_Fail";
inline constexpr std::string_view event_retry_suffix = "_Retry";
inline constexpr std::string_view event_buy_item = "Buy_Item";
inline constexpr std::string_view event_reward_item = "Reward_Item";
inline constexpr std::string_view param_item = "item";
inline constexpr std::string_view param_status = "status";
inline constexpr std::string_view status_fail = "Fail";
inline constexpr std::string_view status_success = "Success";

// ---- remote lookup (error lines; {} is the key) ----
inline constexpr std::string_view remote_timeout =
    "[QuenralLib]==>Fetch data {} fail, becuz time out! Check your network please!<==";
inline constexpr std::string_view remote_missing_key = "[QuenralLib]==>Remote dont have key {} !<==";
inline constexpr double remote_poll_ms = 1000.0;
inline constexpr double remote_limit_ms = 360000.0;

// ---- analytics readiness (error line; {} is the status name) ----
inline constexpr std::string_view analytics_unresolved = "Could not resolve all analytics dependencies: {}";

// ---- repairs of bad stored data (error lines, ours) ----
// {0} the key, {1} the bad piece
inline constexpr std::string_view bad_list_piece = "Ignoring \"{}\" in the stored list {}: not a number";
// {0} the build index, {1} the key
inline constexpr std::string_view not_a_level = "Ignoring level {} in {}: that build index is not a level of this build";
// {0} the key
inline constexpr std::string_view list_fallback = "The open-level list {} holds no usable level; using the default order";
// {0} the stored build index
inline constexpr std::string_view saved_level_missing =
    "The saved level {} is not a level of this build; loading build index 1 instead";
// {0} the stored index, {1} the number of styles
inline constexpr std::string_view hair_index_out_of_range =
    "The equipped hair style {} is outside the hair set of {} styles; showing no hair";
inline constexpr std::string_view app_open_never_shown =
    "The app-open advertisement was ready but did not come on screen; loading the level";
// {0} the bad piece
inline constexpr std::string_view bad_hair_piece = "Ignoring \"{}\" in the owned hair list: not a hair style";

}  // namespace game::texts
