#pragma once
// The figures of the red-light level, from the figure kit: a runner (the player with the
// bool-driven animator, the crowd with the trigger-driven one), a warden with its
// blaster, and the giant watcher whose head turns on its own. Each comes back with the handles
// the level needs, so the scene builder never digs through a figure by name.

#include <string_view>

#include <glm/glm.hpp>

#include "engine/anim/animator.h"
#include "engine/render/render.h"
#include "engine/scene/game_object.h"

#include "scenes/kit/figure.h"

namespace kit {
class GuardRig;
}  // namespace kit

namespace redlight::figures {

enum class Driver { bools, triggers };  // player_lvl1 sets bools; the crowd and `player` triggers

struct Figure {
    nf::GameObject* root = nullptr;         // origin at the feet, facing +Z
    kit::FigureRig* rig = nullptr;
    nf::GameObject* head_top = nullptr;     // hair hangs here
    nf::MeshRenderer* body = nullptr;       // the torso: the figure's recolourable body
    nf::Text3D* number = nullptr;           // shirt number on the back
    nf::GameObject* marker_slot = nullptr;  // above the head
    nf::Animator* anim = nullptr;
};

// bools: the player's figure, with a trigger on its root for the finish line to find;
// triggers: a crowd runner, with a navigation agent on its root.
struct RunnerOptions {
    Driver driver = Driver::triggers;
    kit::FigureLook look;  // kit::runner_look(i) for the crowd, kit::player_look(true) for the player
};
Figure runner(nf::Engine& engine, nf::GameObject* parent, glm::vec3 position, const RunnerOptions& options);

struct Guard {
    nf::GameObject* root = nullptr;
    kit::GuardRig* rig = nullptr;
    nf::ParticleSystem* shot = nullptr;  // one play() is one shot
};
Guard guard(nf::Engine& engine, nf::GameObject* parent, glm::vec3 position, float yaw_degrees);

struct Watcher {
    nf::GameObject* root = nullptr;
    nf::GameObject* head = nullptr;  // turns alone; its first child is the glowing eyes
    // World poses of the head (Euler degrees): facing the field and facing away.
    glm::vec3 watch_pose{0.0f};
    glm::vec3 away_pose{0.0f};
};
// Positions are world positions. The watcher stands with its back to the field (the
// field lies towards -Z of `position`).
Watcher watcher(nf::Engine& engine, nf::GameObject* parent, glm::vec3 position, float height);

// The runner's finish-jump clip (its length times player_lvl1's BackIdle).
std::string_view jump_goal_clip();

}  // namespace redlight::figures
