#pragma once
// player: the second, smaller variant of the red-light player figure. Same touch rule,
// catch rule and finish rule as player_lvl1, but animator triggers instead of bools, no
// hair, no start or stage-kind checks, and nothing calls its DeadMethod (the watcher
// looks only for player_lvl1). Which variant a scene carries is a scene setting.

#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/scene/game_object.h"
#include "stages/common/ragdoll.h"

namespace nf {
class Animator;
}

namespace redlight {

namespace ragdoll = game::ragdoll;

class player final : public nf::Component {
public:
    float speed = 7.0f;                        // units/s forward; 0 once dead
    nf::Handle<nf::Animator> anim;             // triggers Run, Idle, JumpGoal
    ragdoll::Bodies rbs;                       // ragdoll bones, collected at start
    bool isDead = false;                       // caught (never cleared)
    bool shot = false;                         // shot down: a figure falls once (our own addition)
    bool finished = false;                     // across the line: never shot after (our own addition)
    nf::Handle<nf::Text3D> number;             // shirt number
    nf::Handle<nf::GameObject> alert;          // caught marker
    nf::Handle<nf::GameObject> indicator;      // "this is you" marker
    nf::Handle<nf::AudioSource> audio;         // running sound
    nf::Handle<nf::GameObject> popEffect;      // win effect
    nf::Handle<nf::AudioSource> bgAudio;       // background music

    // ---- engine hooks ----
    void start() override;
    void update() override;
    void on_trigger_enter(nf::Collider& other) override;

    // ---- the figure's operations ----
    void DeadMethod();
    void IsKinematic(bool option);  // ragdoll switch, push 2 backwards
};

}  // namespace redlight
