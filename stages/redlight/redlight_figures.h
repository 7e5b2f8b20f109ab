#pragma once
// The figures of the red-light level: a runner (player and crowd), a guard with a gun,
// and the giant watcher with a head that turns on its own. Each comes back with the
// handles the level needs, so the scene builder never digs through a figure by name.

#include <glm/glm.hpp>

#include "engine/anim/animator.h"
#include "engine/render/render.h"
#include "engine/scene/game_object.h"

namespace redlight::figures {

struct Look {
    glm::vec4 suit{0.13f, 0.55f, 0.45f, 1.0f};  // tracksuit (shirt and trousers)
    glm::vec4 skin{0.96f, 0.78f, 0.62f, 1.0f};
    glm::vec4 trim{1.0f, 1.0f, 1.0f, 1.0f};     // stripes and shoes
};

struct Figure {
    nf::GameObject* root = nullptr;         // origin at the feet, facing +Z
    nf::GameObject* head_top = nullptr;     // hair hangs here
    nf::MeshRenderer* body = nullptr;       // the shirt: the recolourable body
    nf::Text3D* number = nullptr;           // shirt number on the back
    nf::GameObject* marker_slot = nullptr;  // above the head
    nf::Animator* anim = nullptr;           // bools isRun/isIdle/isJumpGoal, triggers Run/Idle/JumpGoal
};

// A jointed runner whose bones carry kinematic bodies.
Figure runner(nf::Engine& engine, nf::GameObject* parent, glm::vec3 position, const Look& look);

struct Guard {
    nf::GameObject* root = nullptr;
    nf::GameObject* muzzle = nullptr;  // the gun's tip: the shot effect sits here
};
Guard guard(nf::Engine& engine, nf::GameObject* parent, glm::vec3 position, float yaw_degrees);

struct Watcher {
    nf::GameObject* root = nullptr;
    nf::GameObject* head = nullptr;  // turns alone; its first child is the glowing eyes
    // World poses of the head (Euler degrees): facing the field and facing away.
    glm::vec3 watch_pose{0.0f, 180.0f, 0.0f};
    glm::vec3 away_pose{0.0f, 0.0f, 0.0f};
};
Watcher watcher(nf::Engine& engine, nf::GameObject* parent, glm::vec3 position, float height);

// Length of the runner's finish-jump clip.
inline constexpr const char* jump_goal_clip = "jump_goal";

}  // namespace redlight::figures
