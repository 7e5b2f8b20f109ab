/*
 * Finds clips by slot name and plays them through two audio sources, one for music and one for
 * one-shot effects. make_sound_manager fills in the sources and clips after adding the component,
 * so a play call made before that does nothing.
 */
#include "stages/fall/sound_manager.h"

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "stages/fall/fall_texts.h"

namespace fall {

nf::Handle<SoundManager> SoundManager::Instance;

void SoundManager::awake() { Instance = this; }

void SoundManager::StopMusic() {
    if (auto* m = music.get()) m->stop();
    m_playing.clear();
}

void SoundManager::PlayMusic(std::string_view slot, bool loop) {
    auto* m = music.get();
    // The map's transparent comparator lets a string_view be looked up without building a string.
    auto it = clips.find(slot);
    // Checked before the stop, so an unknown slot leaves the current track and its name untouched.
    if (!m || it == clips.end()) return;
    m->stop();
    m->clip = it->second;
    m->loop = loop;
    m->play();
    m_playing = std::string(slot);
}

void SoundManager::PlaySound(std::string_view slot, float volume_scale) {
    auto* fx = effects.get();
    auto it = clips.find(slot);
    if (!fx || it == clips.end()) return;
    // The two volumes multiply: 0.5 here with effects_volume 0.5 plays at 0.25.
    fx->play_one_shot(it->second, effects_volume * volume_scale);
}

SoundManager* make_sound_manager(nf::Engine& engine, nf::GameObject* parent) {
    nf::GameObject* g = engine.create_object("SoundManager", parent);
    auto* music = g->add_component<nf::AudioSource>();
    music->volume = 0.45f;
    // A second source of the same type on one object, so the manager keeps a handle to each to
    // tell them apart.
    auto* fx = g->add_component<nf::AudioSource>();
    auto* sm = g->add_component<SoundManager>();
    sm->music = music;
    sm->effects = fx;
    sm->clips = {{std::string(texts::slot_game_music), nf::synth::music(2)},
                 {std::string(texts::slot_menu_music), nf::synth::music(0)},
                 {std::string(texts::slot_shop_music), nf::synth::music(1)},
                 {std::string(texts::slot_game_over), nf::synth::glass_break()},
                 {std::string(texts::slot_button), nf::synth::click()},
                 {std::string(texts::slot_coin), nf::synth::coin()}};
    return sm;
}

}  // namespace fall
