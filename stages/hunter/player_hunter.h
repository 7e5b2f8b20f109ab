#pragma once
// player_hunter: the player's figure in the hunter arena. The stick walks it about the
// square; the nearest living opponent within reach is locked (the ground ring turns
// red) and the hit button attacks it with the weapon dealt at the start. A gun kills the
// locked opponent at the tap; a bat or knife kills whoever its hit volume touches while
// it is live. One touch of an opponent's weapon kills the player; every opponent down
// wins. The root never turns: the physics step turns the visible body.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "shell/hair.h"

namespace nf {
class Animator;
}

namespace hunter {

class enemies_hunter;

class player_hunter final : public nf::Component {
public:
    static nf::Handle<player_hunter> Instance;

    nf::Handle<nf::Animator> anim;              // bools isRun, isIdle, isJumpGoal and the attack bools
    bool isDead = false;                        // struck (read by the opponents)
    bool isWin = false;                         // every opponent is dead
    bool canControl = true;                     // input is taken only while set
    float speed = 7.0f;                         // units/s at full deflection; 0 once dead
    nf::Handle<nf::GameObject> body;            // the visible body; the root never turns
    nf::Handle<nf::GameObject> ManagerAI;       // direct children: the opponents
    nf::Handle<enemies_hunter> TargetKill;      // the locked opponent, or none
    nf::Handle<nf::GameObject> round_white;     // ground ring: nothing locked
    nf::Handle<nf::GameObject> round_red;       // ground ring: a target locked
    nf::Template PlayerDie;                     // dead figure created in the player's place
    nf::Template PlayerWin;                     // victory figure created in the player's place
    glm::vec3 movePosition{0.0f};               // last stick reading (x, 0, z)
    bool is_hitting = false;                    // an attack is under way
    std::vector<nf::Handle<enemies_hunter>> list_target;  // the opponents, filled at start
    std::vector<nf::Handle<nf::GameObject>> list_weapon;  // weapon models in the hand: bat, knife, gun
    float max_target = 2.5f;                    // reach, units
    std::vector<std::shared_ptr<const nf::AudioClip>> clips;  // death cries
    std::shared_ptr<const nf::AudioClip> clips_gun;           // gunshot
    nf::Handle<nf::AudioSource> audio;          // gunshot and death cry (kept off the figure so it outlives it)
    int weapon = 0;                             // 1 bat, 2 knife, 3 gun
    std::string key_animation;                  // the dealt weapon's attack bool
    game::HairAttachment hair;                  // HeadTop_End, pre_Hair, List_Hair, cur_skin_hair
    nf::Handle<nf::GameObject> Ob_weapon;       // the dealt weapon; its collider is the hit volume
    nf::Handle<nf::UiText> lb_total_player;     // "Living: n/m"
    std::string clip_jump;                      // clip whose length is one attack

    // ---- engine hooks ----
    void awake() override;
    void start() override;
    void update() override;
    void fixed_update() override;
    void on_trigger_enter(nf::Collider& other) override;

    // ---- the figure's operations ----
    void TouchHit();  // the hit button
    void SetDead();
    void FindingTarget();
    void CheckWinMap();
    void CountPlayLive();
    void TestKillAllAI();  // a debug control's; nothing in the game calls it
    nf::Routine hitting_enemy(float dealay);
    nf::Routine end_mesh_weapon();

private:
    nf::Joystick* stick();
    void set_weapon_live(bool live);
    nf::GameObject* leave_model(const nf::Template& model);

    nf::Handle<nf::Joystick> m_stick;
};

}  // namespace hunter
