#pragma once
// Level 2: the candy. The player sits on a stool before a candy held on a small stand,
// the closed tin on it until the start; a warden stands behind. Four candies (a
// circle, a triangle, a star, an umbrella pressed into each) wait hidden under
// objectsParent, their carved twins on a podium beside the player.
//
// The builder returns nothing; tests and bots find what they need in the scene
// (candySoilder, Gamemanager::Instance, objects by the names below).

#include <string_view>

#include <glm/glm.hpp>

#include "shell/game_scenes.h"

namespace candy {

// Build index 2, stage kind candy.
game::LevelDefinition level_definition();

struct LevelOptions {
    float timer = 30.0f;  // seconds on the countdown this scene stores
};
void build_level(nf::Engine& engine, const LevelOptions& options = {});

// Object names tests and tools look for.
namespace names {
inline constexpr std::string_view guard = "Guard";              // carries candySoilder
inline constexpr std::string_view player = "Player";            // carries player_candy
inline constexpr std::string_view candies = "Candies";          // objectsParent
inline constexpr std::string_view final_candies = "FinalCandies";  // FinalobjectsParent
inline constexpr std::string_view box = "CandyBox";             // boxObj
inline constexpr std::string_view camera = "Main Camera";
inline constexpr std::string_view play_camera = "PlayCam";
inline constexpr std::string_view final_camera = "FinalCam";
inline constexpr std::string_view timer_text = "TimerText";
inline constexpr std::string_view tutorial = "SwipeHint";
inline constexpr std::string_view pop_effect = "PopEffect";
inline constexpr std::string_view gun_effect = "GunEffect";
inline constexpr std::string_view music = "Music";
}  // namespace names

// Where the candy lies (world units).
namespace place {
inline constexpr glm::vec3 candy{0.0f, 0.74f, 0.9f};
inline constexpr float candy_radius = 0.55f;
}  // namespace place

}  // namespace candy
