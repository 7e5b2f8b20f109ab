#pragma once
// PlayerControl: the falling figure. While the finger is held its sticks are out and it
// brakes hard (drag 50); while the finger is off the sticks are in and it falls freely.
// Before the level starts it waits at the spawn point, braking with its sticks out,
// until startGameFall() (bound to the level's start control) lets it go.

#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/game_object.h"
#include "shell/hair.h"

namespace fall {

class FeedbackPlayer;

class PlayerControl final : public nf::Component {
public:
    nf::Handle<nf::RigidBody> rigidbody;             // found on this object at start
    nf::Handle<nf::GameObject> Spawn;                // the object tagged "SpawnPoint"
    nf::Handle<nf::GameObject> LeftStick;
    nf::Handle<nf::GameObject> RightStick;
    nf::Handle<nf::GameObject> stickMan;
    nf::Handle<FeedbackPlayer> text;                 // optional, played on every press
    nf::Handle<nf::Animator> anim;                   // the shown model's animator
    std::vector<nf::Handle<nf::GameObject>> Players; // the character models, all hidden
    nf::Handle<nf::GameObject> SelectedPlayer;       // the shown one
    std::vector<game::HairAttachment> hair;          // each model's hair, by model index

    void awake() override;
    void start() override;
    void update() override;

    void startGameFall();

private:
    void sticks_in();
    void sticks_out();
};

}  // namespace fall
