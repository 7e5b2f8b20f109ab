#pragma once
// One stage's entry in the game: everything the app needs to put it in the build list,
// let its bot play it and measure it. Each stage exports one function returning its
// entry (redlight::stage_entry() in stages/redlight/redlight_stage.h); the app lists the
// entries in one place (app/stage_list.cpp), so adding a stage touches its own folder
// and that list only.

#include <functional>
#include <vector>

#include "shell/autoplay/stage_bot.h"
#include "shell/game_scenes.h"

namespace nf { class Engine; }

namespace game {

struct StageEntry {
    LevelDefinition level;                          // build index, stage kind, scene name, builder
    StageBotFactory bot;                            // the --autoplay bot of this stage kind
    std::function<void(nf::Engine&)> bench_scene;   // the scene benchmarks build (default: level.build)
    std::vector<NamedScene> named_scenes;           // scenes of its own reached by name (the fall stage's "Shop")
};

}  // namespace game
