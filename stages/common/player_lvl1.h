#pragma once
// player_lvl1: the player's figure in the red-light level, also the runner stage's
// figure. It runs straight ahead while the touch is held and stands while it is
// released; holding the touch while the watcher looks (Gamemanager::stopmovement)
// catches it, the watcher's shooting moment then shoots it into a ragdoll, and reaching
// the line tagged "Finish" wins. In the runner stage its own touch and finish handling
// stand aside and the runner's components drive it through the four animation
// operations and SetDead.

#include <string>

#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "shell/hair.h"
#include "stages/common/ragdoll.h"

namespace nf {
class Animator;
}

namespace game {

class player_lvl1 final : public nf::Component {
public:
    static nf::Handle<player_lvl1> Instance;

    float speed = 7.0f;                        // units/s forward; 0 once dead
    nf::Handle<nf::Animator> anim;             // bools isRun, isIdle, isJumpGoal
    ragdoll::Bodies rbs;                       // ragdoll bones, collected at start
    bool isDead = false;                       // caught (never cleared)
    bool shot = false;                         // shot down: a figure falls once (our own addition)
    bool finished = false;                     // across the line: never shot after (our own addition)
    nf::Handle<nf::Text3D> number;             // shirt number
    nf::Handle<nf::GameObject> alert;          // caught marker
    nf::Handle<nf::GameObject> indicator;      // "this is you" marker, hidden when caught
    HairAttachment hair;                       // HeadTop_End, pre_Hair, List_Hair, cur_skin_hair
    nf::Handle<nf::AudioSource> audio;         // running sound while the touch is held
    nf::Handle<nf::GameObject> popEffect;      // win effect at the finish
    nf::Handle<nf::AudioSource> bgAudio;       // background music
    std::string jumpGoal = "jump_goal";        // finish-jump clip; its length times BackIdle

    // ---- engine hooks ----
    void awake() override;
    void start() override;
    void update() override;
    void on_trigger_enter(nf::Collider& other) override;

    // ---- the figure's operations ----
    void DeadMethod();   // the watcher's shooting moment: shot if caught
    void SetDead();      // the runner stage's hazard hit
    void setAnimationRun();
    void setAnimationIdle();
    void setAnimationWin();
    void IsKinematic(bool option);  // ragdoll switch, push 2 backwards
    nf::Routine BackIdle(float d);
    nf::Routine ShowGameManagerWin(float d);
};

}  // namespace game
