#pragma once
// Level 6: the runner. A road generated at scene start from the level map file, bent
// through random points, with a border strip along each edge; enemy groups (barriers,
// spikes, saws, walkers) dropped onto it by a scout running ahead; scenery and clouds
// beside it; a finish arch near its end. The player's figure runs along it and is
// steered by dragging.
//
// The builder returns nothing; tests and bots find what they need in the scene
// (Control_level::Instance, GameEvents::instance, objects by the names below).

#include <string>
#include <string_view>

#include "shell/game_scenes.h"

namespace runner {

// Build index 6, stage kind running.
game::LevelDefinition level_definition();

struct LevelOptions {
    std::string map_path;       // empty: the game's own level map (runner::level_map_path())
    float runner_speed = 5.0f;  // units/s along the road
    float scout_speed = 8.0f;   // units/s: a little ahead of the runner, so hazards drop in view
};
void build_level(nf::Engine& engine, const LevelOptions& options = {});

// Object names tests and tools look for.
namespace names {
inline constexpr std::string_view level = "ControlLevel";      // Control_level
inline constexpr std::string_view events = "GameEvents";
inline constexpr std::string_view player = "Player";            // PathFollower, PlayerMovement
inline constexpr std::string_view model = "PlayerModel";        // offset across the road
inline constexpr std::string_view lean = "PlayerBody";          // leans into the turn
inline constexpr std::string_view car = "ParentCar";            // holds the figure
inline constexpr std::string_view figure = "Runner";            // player_lvl1, PlayerCollisions
inline constexpr std::string_view scout = "Scout";              // PathFollowerCheck
inline constexpr std::string_view road = "Roads";               // Parent_Road
inline constexpr std::string_view obstacles = "Obstacles";      // Parent_Obstacles
inline constexpr std::string_view pickups = "Pickups";
inline constexpr std::string_view finish = "FinishLine";        // Parent_FinishLine
inline constexpr std::string_view finish_trigger = "FinishTrigger";  // its first child, tagged "Finish"
inline constexpr std::string_view scenery = "Scenery";          // Parrent_Road of the scout
inline constexpr std::string_view start_ui = "StartUI";         // StartGame
inline constexpr std::string_view arrow = "StartArrow";
inline constexpr std::string_view finger = "TutorialFinger";
inline constexpr std::string_view restart = "RestartButton";
inline constexpr std::string_view rig = "CameraRig";            // CameraHolder
inline constexpr std::string_view camera = "Main Camera";       // CameraController
inline constexpr std::string_view particles = "Particles";      // ParticleManager
inline constexpr std::string_view circle = "TutorialCircle";    // tutorial_moveAround
}  // namespace names

// Enemy group types (indices into Control_level::listEnemy).
namespace groups {
inline constexpr int barrier = 1;  // "Obstacle", one of three lanes
inline constexpr int spikes = 2;   // "Thorn", one of three lanes
inline constexpr int saw = 3;      // "Saw", sweeping one half of the road
inline constexpr int walker = 4;   // "Obstacle", walking in from one side
inline constexpr int count = 5;    // templates, type 0 included
}  // namespace groups

}  // namespace runner
