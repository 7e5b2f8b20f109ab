#pragma once
// The ragdoll switch every human figure of the stages carries. While a figure lives its
// bone bodies are kinematic and follow the animation; at death the animator stops, the
// bodies are handed to the simulation and each gets the same push straight backwards
// (a heavier bone moves less, so the figure tips over as a whole).
//
// The figure classes keep their own IsKinematic / AddForce operations (the game's
// names); these helpers are the one body they share.

#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"

namespace nf {
class Animator;
class RigidBody;
}  // namespace nf

namespace game::ragdoll {

using Bodies = std::vector<nf::Handle<nf::RigidBody>>;

// Every rigid body on the figure's own object and its active descendants, in hierarchy order.
Bodies collect(const nf::GameObject& root);

// Hold: every body kinematic, in order. The animator is not touched.
void hold(const Bodies& bodies);

// Release: the animator off first, then for each body in order: non-kinematic, then an
// instant impulse of `push` against the root's forward (read as each body is pushed).
// push 0: the figure drops without any push.
void release(nf::Animator* anim, const Bodies& bodies, const nf::Transform& root, float push);

// The crowd's variant: every body set to `kinematic`, then pushed by `force` against the
// root's forward, in both directions of the switch. The animator is left alone.
void set_bodies(const Bodies& bodies, bool kinematic, const nf::Transform& root, float force);

// The three animator bools of the figures ("isRun", "isIdle", "isJumpGoal").
void set_pose_bools(nf::Animator* anim, bool run, bool idle, bool jump_goal);
void set_bool(nf::Animator* anim, std::string_view name, bool value);
void set_trigger(nf::Animator* anim, std::string_view name);

}  // namespace game::ragdoll
