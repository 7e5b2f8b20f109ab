#pragma once
// diceSoilder: the guard behind the player, who runs the whole dice duel. At the start
// the outcome is drawn and the two choice buttons are laid out (the true outcome and a
// decoy, in random order); the tap throws the egg, which spins up, breaks open and lets
// the outcome rise; a right guess wins, a wrong one makes the guard fire.
//
// The outcome never depends on the tap: it is fixed at the start. The check compares
// button indexes only. Whether a second tap can reach PlayDice is the scene's business
// (the choice panel hides itself when a button is tapped).

#include <memory>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "stages/dice/outcome_picture.h"

namespace nf {
class Animator;
class AudioSource;
}  // namespace nf

namespace dice {

class diceSoilder final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;          // float "Blend", trigger "Fire"
    nf::Handle<nf::GameObject> gun;         // hidden until drawn (TurnOnGun)
    nf::Handle<nf::GameObject> gunEffect;   // muzzle effect (Shoot)
    nf::Handle<nf::GameObject> ChoseType;   // the choice panel, shown 1 s after the start
    nf::Handle<nf::GameObject> FinalOb;     // the outcome revealed by the roll; children 0..2
    nf::Handle<nf::GameObject> FinalOb2;    // the second display of the outcome; children 0..2
    nf::Handle<nf::GameObject> ob_play;     // the egg: child 0 closed body, child 1 shell pieces
    nf::Handle<nf::GameObject> playCam;     // camera rig for playing
    nf::Handle<nf::GameObject> finalCam;    // camera rig for the win view
    nf::Handle<nf::GameObject> FinalobjectsParent;  // kept for the scene; no operation uses it
    bool startGame = false;                         // kept for the scene; no operation uses it
    nf::Handle<nf::GameObject> popEffect;   // win effect
    std::vector<nf::Handle<outcome_picture>> list_img_btn;  // button 0's and button 1's image
    std::vector<std::shared_ptr<const Sprite>> list_sprite;  // one picture per outcome
    int result = -1;        // the drawn outcome
    int otherResult = -1;   // the decoy
    int win = -1;           // the button showing `result`
    int player_chose = -1;  // the button tapped
    nf::Handle<nf::AudioSource> audio;    // stage sound, stopped when the guard fires
    nf::Handle<nf::AudioSource> bgAudio;  // music, stopped when the guard fires

    // ---- engine hooks ----
    void start() override;

    // ---- the duel ----
    void StartGame();           // the start control
    void PlayDice(int chose);   // the choice buttons: 0 and 1
    void ShowEffectDrop();
    void CheckResult();
    void CandyWin();
    void Die();
    void TurnOnGun();           // the firing clip's events
    void Shoot();

    nf::Routine showButtonChose();

private:
    void open_egg();      // the top of the throw
    void raise_outcome(); // the egg has settled
};

}  // namespace dice
