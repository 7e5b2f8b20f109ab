#pragma once
// The figures and the boss of the boss level, from the figure kit and primitives: the
// batter (a figure with a bat and a longer, heavier swing than the hunters'), the
// victory figure, and the hovering boss.

#include <memory>

#include <glm/glm.hpp>

#include "engine/anim/animator_controller.h"
#include "engine/scene/game_object.h"

namespace kit {
class FigureRig;
}

namespace boss::figures {

// The batter's swing: the kit's bat swing drawn out over timing::swing_seconds.
std::shared_ptr<const nf::AnimationClip> swing_clip();

struct Batter {
    nf::GameObject* root = nullptr;
    kit::FigureRig* rig = nullptr;
};
Batter batter(nf::Engine& engine, nf::GameObject* parent, glm::vec3 position, const nf::AnimationClip& swing);

// The victory figure: arms up, bat held high; hidden.
nf::GameObject* victor(nf::Engine& engine, nf::GameObject* parent, glm::vec3 position);

// The boss at its home, facing the player: a giant round orchid toy with stubby arms and
// big ink eyes, drawn on a child ("Toy") that wobbles when a hit tilts it and spins once
// the knock-out flips it.
nf::GameObject* boss_model(nf::Engine& engine, nf::GameObject* parent);

}  // namespace boss::figures
