#pragma once
// The moments every level shares, answered the same way on all nine: the player out, the
// player through, and a one-shot sound from the scene itself. Each is the feedback kit's
// calls in one place, so a loss reads as a loss whichever level it happens in:
//
//     fx::player_lost(e, {.figure = &me->game_object()});
//     fx::player_won(e, {.at = me->transform().position(), .figure = &me->game_object()});
//     fx::sound(e, nf::synth::tick(), 0.5f);
//
// None of them draws from the game's random generator: a seeded run plays the same with
// them as without, and only their own trace lines ("fx …", "haptic …") are new.

#include <memory>

#include <glm/glm.hpp>

#include "engine/audio/audio.h"
#include "engine/scene/game_object.h"

namespace nf { class Engine; }

namespace game::fx {

// A one-shot through the game's one mix, from no source object (the recording names the
// source "Fx"). Safe with a null clip: the call is recorded, nothing plays.
void sound(nf::Engine& engine, std::shared_ptr<const nf::AudioClip> clip, float volume = 0.7f);

struct LossSettings {
    nf::GameObject* figure = nullptr;  // flashes where given
    float shake = 0.45f;               // world units; 0 for none
    bool fail_sound = true;            // the falling "oh no" after the thud
};
// The player is out: the figure flashes, the camera jolts, a thud is felt and heard.
void player_lost(nf::Engine& engine, const LossSettings& settings = {});

struct WinSettings {
    glm::vec3 at{0.0f};                // where the confetti bursts (the winner's feet)
    nf::GameObject* figure = nullptr;  // hops on the spot where given and `hop` is set
    bool hop = false;                  // off where the level already plays its own pose
    int confetti = 150;
};
// The player is through: confetti, the success haptic, the fanfare, a hop where asked.
void player_won(nf::Engine& engine, const WinSettings& settings);

}  // namespace game::fx
