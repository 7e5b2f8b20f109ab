#pragma once
// enemies: one numbered crowd runner. It runs on the navigation mesh to its own finish
// point at its own random speed, stops at every red light, and may be marked by lot to
// be shot: then it cries, turns grey, bleeds and collapses as a ragdoll. Whether it dies
// does not depend on what it did.

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/scene/game_object.h"
#include "stages/common/ragdoll.h"

namespace nf {
class Animator;
class NavMeshAgent;
}  // namespace nf

namespace redlight {

namespace ragdoll = game::ragdoll;

class enemies final : public nf::Component {
public:
    float moveSpeed = 7.0f;                        // units/s, redrawn at every start of running
    nf::Handle<nf::GameObject> movePos;            // own finish point, drawn at start
    nf::Handle<nf::NavMeshAgent> agent;            // found on this object at start
    ragdoll::Bodies rbs;                           // ragdoll bones, collected at start
    bool canRun = false;                           // set by StopRun: stopped, destination kept
    nf::Handle<nf::GameObject> alert;              // marker while marked to die
    nf::Handle<nf::Animator> anim;                 // found on this object at start
    nf::Handle<nf::GameObject> bloodParticle;      // shown at death
    bool reached = false;                          // scene-set: skip the arrival check
    nf::Handle<nf::MeshRenderer> skin;             // body, tinted grey at death
    nf::Handle<nf::Text3D> number;                 // shirt number (optional)
    nf::Handle<nf::GameObject> movePosParent;      // direct children: the finish points
    bool isDead = false;                           // arrived (the arrival step ran)
    std::vector<std::shared_ptr<const nf::AudioClip>> clips;  // death cries
    nf::Handle<nf::AudioSource> audio;             // plays the death cry
    bool startrun = false;                         // sent off when the level started
    bool benched = false;                          // marked: out of the running for good, path dropped

    // ---- engine hooks ----
    void start() override;
    void update() override;

    // ---- the runner's operations ----
    void StartRun(float delay);  // timed call "run" after delay
    void run();
    void StopRun();
    void Die();
    void AddForce(bool kinematic, float force);  // this class's ragdoll switch
    void Bench();  // marked: it never runs again, so it keeps no path (it still stands in others' way)
};

}  // namespace redlight
