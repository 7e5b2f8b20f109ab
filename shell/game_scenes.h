#pragma once
// The build list of the game:
//   0             boot scene: Splash, Advertisements (once per run), init
//   1 .. N        level scenes, by their build_index (1 red light, 2 candy, ...)
//   N + 1         "Menu": the loading scene (levelloader, AppOpenManager, progress bar)
//   then          the extra named scenes given (the fall stage's "Game" and "Shop")
//   last          "GoogleUmpScene": the consent scene
// A gap in the level indices is filled with an empty scene that is not a level, so every
// level keeps its index; the shell never sends the player there (see is_level).

#include <functional>
#include <string>
#include <vector>

#include "shell/stages.h"

namespace nf { class Engine; }

namespace game {

struct LevelDefinition {
    int build_index = 1;                     // 1 .. 9, in stage-kind order
    stages kind = stages::green;
    std::string name;                        // scene name, e.g. "RedLight"
    std::function<void(nf::Engine&)> build;  // the scene builder (calls build_level_scaffold)
};

struct NamedScene {
    std::string name;
    std::function<void(nf::Engine&)> build;
};

void register_game_scenes(nf::Engine& engine, const std::vector<LevelDefinition>& levels,
                          const std::vector<NamedScene>& after_levels = {});

// Which build indices are levels. When register_game_scenes never ran on this engine (a
// stage's own test building just its scene), every build index from 1 on counts.
bool is_level(nf::Engine& engine, int build_index);
std::vector<int> level_indices(nf::Engine& engine);

// Scene builders, also usable alone in tests.
void build_boot_scene(nf::Engine& engine);
void build_loading_scene(nf::Engine& engine);
void build_consent_scene(nf::Engine& engine);

}  // namespace game
