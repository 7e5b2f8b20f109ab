#pragma once
// candySoilder: the guard behind the seated player. It owns the level's run: which candy
// is played, the countdown and its warning, the count of outer pieces still on, the win,
// and the guard's shot at the player after a shape piece was touched.

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace candy {

class candySoilder final : public nf::Component {
public:
    nf::Handle<nf::Animator> anim;                 // float "Blend", trigger "Fire"
    nf::Handle<nf::GameObject> gun;                // hidden until the guard draws it
    nf::Handle<nf::GameObject> gunEffect;          // muzzle effect of the shot
    nf::Handle<nf::GameObject> playCam;            // close view of the candy
    nf::Handle<nf::GameObject> finalCam;           // the win view
    nf::Handle<nf::GameObject> boxObj;             // the closed box before the start
    nf::Handle<nf::GameObject> objectsParent;      // playable candies, one child per shape
    nf::Handle<nf::GameObject> tutorial;           // swipe hint (optional)
    nf::Handle<nf::GameObject> FinalobjectsParent; // the carved shapes, same child order
    int piecesCount = 0;                           // outer pieces still attached
    int TotalPiecesCount = 0;                      // outer pieces at the start
    nf::Handle<nf::GameObject> piece;              // the chosen candy's child 1: the outer pieces
    bool startGame = false;                        // the countdown runs
    nf::Handle<nf::GameObject> popEffect;          // win effect
    nf::Handle<nf::UiText> timerText;              // countdown
    float timer = 30.0f;                           // s left
    nf::Handle<nf::AudioSource> audio;             // warning sound, under 10 s
    nf::Handle<nf::AudioSource> bgAudio;           // the level's music
    bool timerOn = false;                          // the warning has been given

    // ---- engine hooks ----
    void awake() override;
    void start() override;
    void update() override;

    // ---- the guard's operations ----
    void StartGame();  // the level's start control
    void TurnOnGun();  // firing clip event
    void Shoot();      // firing clip event
    void CandyWin();   // timed call, 1 s after the last outer piece
    void Die();        // the guard fires at the player

    // Which child of objectsParent StartGame chose (-1 before it ran).
    int chosen_candy() const { return m_chosen; }

private:
    void count_pieces();
    void run_countdown(float dt);
    void warn_under_ten();
    void finish_if_cleared(bool decided_before);

    int m_chosen = -1;
};

}  // namespace candy
