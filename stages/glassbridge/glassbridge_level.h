#pragma once
// Level 4: the glass bridge. Rows of two glass panes high above a yard, between a near
// platform where the player's figure (wearing the equipped hair) starts and a far one
// beyond the final spot; under each pane its hidden shards. Left and right jump controls
// on the HUD, a camera rig that follows the jumps and a fall camera for a broken pane.
//
// The builder returns nothing; tests and bots find what they need in the scene
// (glassCntrl, glassPlayer, objects by the names below).

#include <string_view>

#include "shell/game_scenes.h"

namespace glassbridge {

// Build index 4, stage kind glass.
game::LevelDefinition level_definition();

struct LevelOptions {
    int rows = 7;  // rows of panes between the platforms
};
void build_level(nf::Engine& engine, const LevelOptions& options = {});

namespace names {
inline constexpr std::string_view bridge = "GlassBridge";    // carries glassCntrl
inline constexpr std::string_view rows = "GlassRows";        // glassParent
inline constexpr std::string_view player = "Player";         // glassPlayer's figure
inline constexpr std::string_view rig = "CameraRig";         // camObj
inline constexpr std::string_view camera = "Main Camera";    // on the rig
inline constexpr std::string_view fall_camera = "FallCamera";  // finalCam
inline constexpr std::string_view left_button = "LeftButton";
inline constexpr std::string_view right_button = "RightButton";
inline constexpr std::string_view shards = "Shards";         // a pane's first child
inline constexpr std::string_view safe_mark = "SafeMark";    // a pane's check mark, shown while it flashes
inline constexpr std::string_view sparkle = "Sparkle";       // under the check mark
inline constexpr std::string_view broken = "BrokenFigure";   // player_boken's figure
}  // namespace names

// Z of row r's panes (r from 0) and of the final spot after `rows` rows.
float row_z(int r);
float final_z(int rows);

}  // namespace glassbridge
