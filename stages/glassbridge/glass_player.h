#pragma once
// glassPlayer: the player's figure on the bridge. Each jump control sends it one row on,
// onto the left or the right pane; a breaking pane shatters under it and it drops
// through as a ragdoll (no push) while the fall camera takes over; the final spot sends
// it on with one last jump onto the far platform and the win.

#include "engine/scene/game_object.h"
#include "shell/hair.h"
#include "stages/common/ragdoll.h"

namespace nf {
class Animator;
class AudioSource;
class Collider;
}  // namespace nf

namespace glassbridge {

class glassCntrl;

class glassPlayer final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;          // triggers Jump, JumpGoal
    nf::Handle<nf::GameObject> camObj;      // the camera rig that follows the jumps
    game::ragdoll::Bodies rbs;              // bone bodies, collected at the start
    nf::Handle<nf::GameObject> finalCam;    // shown when the figure falls
    bool isDead = false;                    // broke through a pane
    bool canJump = false;                   // a jump is in progress
    bool gameOver = false;                  // reached the final spot
    nf::Handle<nf::GameObject> indicator;   // the marker over the figure, hidden at the end
    nf::Handle<nf::AudioSource> audio;      // breaking glass
    nf::Handle<nf::AudioSource> Jumpaudio;  // a jump
    nf::Handle<glassCntrl> GlassCntrl;      // the bridge
    nf::Handle<nf::GameObject> popEffect;   // the win effect
    game::HairAttachment hair;              // HeadTop_End, pre_Hair, List_Hair, cur_skin_hair

    void awake() override;
    void start() override;
    void update() override;
    void on_trigger_enter(nf::Collider& other) override;

    // Bound to the jump controls: false the left pane, true the right one.
    void Movement(bool right);
    // The jump from the final spot onto the far platform.
    void EndMovement();
    // Released without any push: the figure drops straight down.
    void IsKinematic(bool option) { rbs.switch_to(option, anim.get(), transform(), 0.0f); }

private:
    void jump_to(float z, float land_y, float x);
    void break_through(nf::GameObject& pane);
    void landed_safe();    // a jump ended on a pane that held
    int m_rows_landed = 0;  // the scale's next step
};

}  // namespace glassbridge
