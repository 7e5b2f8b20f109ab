#pragma once
// enemies_hunter: one numbered opponent of the hunter arena. It wanders between random
// whole-number points of the square and goes for the nearest living figure within reach
// (the player first in its list, then its fellows), walking straight at it; close
// enough, it stands for 2 s and strikes. A gun kills the locked figure as the attack
// starts; a bat or knife kills whatever its hit volume touches while live. Killed, it
// cries, bleeds and leaves a corpse in its colours, which drops as a ragdoll.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "stages/common/ragdoll.h"

namespace nf {
class Animator;
class NavMeshAgent;
}  // namespace nf

namespace hunter {

class enemies_hunter final : public nf::Component {
public:
    float moveSpeed = 7.0f;                       // units/s walking and chasing
    nf::Handle<nf::NavMeshAgent> agent;           // found at start; only its speed is used
    game::ragdoll::Bodies rbs;                    // ragdoll bones, collected at start
    bool canRun = false;                          // cleared by StartRun, set by StopRun
    nf::Handle<nf::GameObject> Player;            // the player's figure
    nf::Handle<nf::GameObject> TargetKill;        // the locked figure, or none
    nf::Handle<nf::GameObject> round_white;       // ground ring: nothing locked
    nf::Handle<nf::GameObject> round_red;         // ground ring: a figure locked
    nf::Handle<nf::Animator> anim;                // found at start
    nf::Handle<nf::GameObject> bloodParticle;     // shown at death
    nf::Handle<nf::GameObject> ObWeapon;          // the dealt weapon; its collider is the hit volume
    nf::Handle<nf::GameObject> HitOldPlayer;      // hidden by removeHitPlayerOld
    nf::Template pre_AI_die;                      // corpse model (carries enemy_die)
    nf::Handle<nf::Text3D> number;                // shirt number (optional)
    bool isDead = false;
    std::vector<std::shared_ptr<const nf::AudioClip>> clips;  // death cries
    nf::Handle<nf::AudioSource> audio;            // the death cry (kept off the figure so it outlives it)
    std::vector<nf::Handle<nf::GameObject>> list_target;  // the player first, then the other opponents
    bool need_random = false;                     // a new wander point is due
    float max_target = 2.5f;                      // reach for locking, units
    bool attacking = false;                       // a 2 s attack is under way
    glm::vec3 save_ran_pos{0.0f};                 // the current wander point
    std::vector<nf::Handle<nf::GameObject>> list_weapon;  // weapon models in the hand: bat, knife, gun
    int weapon = 0;                               // 1 bat, 2 knife, 3 gun
    std::string key_animation;                    // the weapon's attack bool
    float kc_weapon = 0.65f;                      // striking distance, units (set at start)

    // ---- engine hooks ----
    void start() override;
    void update() override;
    void on_trigger_enter(nf::Collider& other) override;

    // ---- the opponent's operations ----
    void Die();
    void FindingTarget();
    void AddForce(bool kinematic, float force);  // this class's ragdoll switch
    void StartRun(float delay);                  // timed call "run"; nothing in the stage calls it
    void run();
    void StopRun();
    nf::Routine enableMeshWeapon();
    nf::Routine resetAttacking();
    nf::Routine removeHitPlayerOld();

private:
    bool target_dead(std::size_t index) const;
    void step_towards(const glm::vec3& point);
    void strike();
    void set_weapon_live(bool live);

    // list_target's figures as opponents (null for the player), resolved at start.
    std::vector<nf::Handle<enemies_hunter>> m_fellows;
};

}  // namespace hunter
