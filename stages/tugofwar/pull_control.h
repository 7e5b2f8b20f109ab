#pragma once
// pullControl: on the trigger zone at the gap. It owns the match: the taps that pull the
// whole rope assembly towards the player's side, the drift back towards the opponents
// whenever no finger is down, and the result, decided by the first team member whose
// collider enters the zone (that member's team loses and is flung into the gap).
//
// "Forward" is this object's own forward: from the opponents' side towards the player's.

#include <vector>

#include "engine/scene/game_object.h"
#include "stages/tugofwar/tugofwar_texts.h"

namespace nf {
class Animator;
class AudioSource;
class Collider;
class RigidBody;
}  // namespace nf

namespace tugofwar {

class tug_feedback;

class pullControl final : public nf::Component {
public:
    bool startGame = false;                          // the match runs
    float pullSpeed = tuning::pull_speed;            // a tap moves moveObj pullSpeed × frame time
    nf::Handle<nf::GameObject> moveObj;              // both teams and the rope; the only thing that moves in play
    std::vector<nf::Handle<nf::RigidBody>> playerRb; // one body per member of the player's team (animator, cry on its object)
    std::vector<nf::Handle<nf::RigidBody>> enemyRb;  // the same for the opponents
    std::vector<nf::Handle<nf::RigidBody>> rope;     // the rope's segments
    nf::Handle<nf::Animator> Leveranim;              // the lever machine, switched on at the result
    bool gameEnd = false;                            // the result is decided
    nf::Handle<nf::AudioSource> yellingAudio;        // both sides yelling while the match runs

    nf::Handle<tug_feedback> feedback;  // shows each tap (our own addition); may be empty

    void update() override;
    void on_trigger_enter(nf::Collider& other) override;

    // Bound to the level's start control, beside the stage manager's StartGame.
    void StartGame();

private:
    void move_by(float units);
    void lose();
    void win();
    // The losing side: animator off, dropped into the simulation and pushed by `push`
    // along forward, its cry played.
    void fling(const std::vector<nf::Handle<nf::RigidBody>>& team, float push) const;
    void drop_rope() const;
    static void cheer(const std::vector<nf::Handle<nf::RigidBody>>& team);
};

}  // namespace tugofwar
