#pragma once
// Every storage key the shell reads or writes. Keys of the game's own design keep their
// spelling; "ninefold_muted" (the mute control) and the "settings_" switches (the
// settings panel) are ours.

#include <array>
#include <string_view>

namespace game::keys {

inline constexpr std::string_view level = "level";                          // int, default 1
inline constexpr std::string_view levelshow = "levelshow";                  // int, default 1
inline constexpr std::string_view cash = "cash";                            // int, default 0
inline constexpr std::string_view candy = "candy";                          // int, default 0
inline constexpr std::string_view config_level_open = "config_level_open";  // comma list, default ""
inline constexpr std::string_view current_hair = "morvek_3d_current_hair";  // int, default -1
inline constexpr std::string_view my_hair = "morvek_3d_my_hair";            // comma list, default ""
inline constexpr std::string_view muted = "ninefold_muted";                 // int 0/1, default 0
inline constexpr std::string_view settings_sfx = "settings_sfx";            // int 0/1, default 1
inline constexpr std::string_view settings_music = "settings_music";        // int 0/1, default 1
inline constexpr std::string_view settings_haptics = "settings_haptics";    // int 0/1, default 1
inline constexpr std::string_view settings_reduce_flashing = "settings_reduce_flashing";  // int 0/1, default 0

inline constexpr int default_level = 1;
inline constexpr int default_levelshow = 1;
inline constexpr int default_cash = 0;
inline constexpr int default_candy = 0;
inline constexpr int default_current_hair = -1;

inline constexpr std::array all{level,        levelshow,      cash,
                                candy,        config_level_open, current_hair,
                                my_hair,      muted,          settings_sfx,
                                settings_music, settings_haptics, settings_reduce_flashing};

}  // namespace game::keys
