#pragma once
// Level 5: the fall. The figure hangs at the top of a tall shaft of stacked blocks; the
// course of the stored sub-level is built under it. Hold to brake, let go to fall; the
// goal sits just above a bed of spikes at the bottom.
//
// The level's menu adds a characters button that opens the character shelf ("Shop");
// the level's own win panel leaves through the shell's next-level step.

#include "shell/game_scenes.h"

namespace nf { class Engine; }

namespace fall {

game::LevelDefinition level_definition();  // build index 5, kind fall, scene "Game"
void build_level(nf::Engine& engine);

namespace names {
inline constexpr const char* nuke = "NukeExplosion";
inline constexpr const char* fall_camera = "FallCamera";      // vCam1
inline constexpr const char* ground_camera = "GroundCamera";  // vCam2
inline constexpr const char* run = "FallRun";                 // carries GameManager
}  // namespace names

}  // namespace fall
