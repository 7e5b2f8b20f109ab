#pragma once
// SoundManager: music and effects by named slot. One per scene; Instance is the one
// created last (it reads null once its scene is gone). The music plays on one looping
// source, so starting a track replaces the one playing; effects are one-shots on another.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/scene/game_object.h"

namespace fall {

class SoundManager final : public nf::Component {
public:
    static nf::Handle<SoundManager> Instance;

    std::map<std::string, std::shared_ptr<const nf::AudioClip>, std::less<>> clips;  // by slot name
    nf::Handle<nf::AudioSource> music;    // the music source
    nf::Handle<nf::AudioSource> effects;  // the one-shot source
    float effects_volume = 1.0f;          // full scale of the effects

    void awake() override;

    void StopMusic();
    void PlayMusic(std::string_view slot, bool loop = true);
    // volume_scale multiplies effects_volume (1: full scale).
    void PlaySound(std::string_view slot, float volume_scale = 1.0f);

    // The slot of the track playing now ("" when none).
    const std::string& playing_music() const { return m_playing; }

private:
    std::string m_playing;
};

// The scene's sound manager with the stage's tracks and effects, on a new object.
SoundManager* make_sound_manager(nf::Engine& engine, nf::GameObject* parent);

}  // namespace fall
