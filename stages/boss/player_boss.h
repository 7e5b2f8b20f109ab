#pragma once
// player_boss: the player's figure in the boss duel, and the duel itself. The boss bobs
// about its home; the hit button freezes the power marker and swings the bat; halfway
// through the swing the boss cries, snaps home and tilts back; at the swing's end the
// damage lands and either the marker sweeps again or the boss is knocked away and the
// victory figure takes the player's place. There is no way to lose.

#include <memory>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"
#include "shell/hair.h"
#include "stages/common/ragdoll.h"

namespace nf {
class Animator;
class AudioSource;
struct AudioClip;
}  // namespace nf

namespace boss {

class player_boss final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;             // bool "isBongChay": the bat swing
    game::ragdoll::Bodies rbs;                 // every body of the figure, held
    bool isDead = false;                       // the boss is defeated: no more hits
    bool is_hitting = false;                   // a hit less than 1 s ago
    nf::Handle<nf::GameObject> Boss;           // moved and turned in world space
    nf::Handle<nf::GameObject> PlayerWin;      // the victory figure, hidden until the win
    nf::Handle<nf::GameObject> ChoseHit;       // the hit control panel
    nf::Handle<nf::UiSlider> HPBoss;           // the boss's health, 0 .. 1
    float totalHpBoss = 100.0f;                // full health
    float currentHpBoss = 100.0f;              // may go below 0
    float dameHit = 20.0f;                     // base damage of one hit
    float totalDame = 0.0f;                    // damage of the hit under way
    std::vector<std::shared_ptr<const nf::AudioClip>> clips_boss;  // [0]: the boss's cry
    nf::Handle<nf::AudioSource> audio;         // plays the cry
    std::shared_ptr<const nf::AnimationClip> clip_jump;  // the bat swing; its length times the hit
    game::HairAttachment hair;                 // HeadTop_End, pre_Hair, List_Hair, cur_skin_hair

    // ---- engine hooks ----
    void awake() override;
    void start() override;
    void update() override;

    // ---- the duel ----
    void TouchHit();  // the hit button
    void IsKinematic(bool option) { rbs.switch_to(option, anim.get(), transform()); }
    void animationBoss();
    void animationDie();

    // ---- routines ----
    nf::Routine delayHitting();
    nf::Routine hitting_enemy(float dealay);
    nf::Routine animationBossHit(float dealay);
    nf::Routine victoryAnimation();

private:
    bool knocked_out = false;  // the knock-out flight has begun: no more hits (our own addition)

    float swing_length() const;
    void recoil_done();
};

}  // namespace boss
