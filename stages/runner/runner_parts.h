#pragma once
// The runner level's builder, split by part (runner_level.cpp calls them in order).

#include <memory>
#include <vector>

#include "engine/render/render.h"
#include "engine/scene/template.h"
#include "scenes/kit/build.h"
#include "shell/level_scaffold.h"

namespace runner {
class Control_level;
class PathFollowerCheck;
}

namespace runner::parts {

using Builder = const kit::Build;

// Enemy group templates by type (index 0: never made).
std::vector<nf::Template> enemy_templates();
// The road: child 0 carries the path and the road-mesh builder, child 1 the surface.
nf::Template road_template();
// Scenery pieces and clouds.
std::vector<nf::Template> land_templates();
std::vector<nf::Template> cloud_templates();

struct RunnerRig {
    nf::GameObject* player = nullptr;  // PathFollower, PlayerMovement
    nf::GameObject* car = nullptr;     // Parent_Car
};
// The runner object with its steering frames; the figure comes from figure_template().
RunnerRig build_runner(Builder& b, nf::GameObject* world, float speed);
nf::Template figure_template();
void build_camera(Builder& b, nf::GameObject* player);

struct StartPanel {
    nf::GameObject* start_ui = nullptr;
};
StartPanel build_hud(Builder& b, const game::LevelScaffold& hud, nf::GameObject* player, nf::GameObject* arrow);

}  // namespace runner::parts
