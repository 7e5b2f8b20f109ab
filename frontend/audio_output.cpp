/*
 * Feeds the engine's mix to an SDL device. open() starts the audio subsystem, then the device, and
 * tells the audio system that the device now drives it; from there SDL calls callback() on its own
 * thread for each block. close() undoes those steps in reverse and may run more than once, since
 * each step is guarded by its own member.
 */
#include "frontend/audio_output.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace nf::frontend {

AudioOutput::AudioOutput(AudioSystem& audio, Log& log) : m_audio(audio), m_log(log) {}

AudioOutput::~AudioOutput() { close(); }

void AudioOutput::callback(void* user, Uint8* stream, int length) {
    // Runs on SDL's audio thread; the audio system locks its own voices.
    auto* self = static_cast<AudioOutput*>(user);
    // SDL gives the length in bytes, mix() wants floats: a full block of 512 mono samples arrives
    // as 2048 and is passed on as 512.
    self->m_audio.mix(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
}

bool AudioOutput::open() {
    if (m_device) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_log.info("[audio] no audio driver ({}); playing silently", SDL_GetError());
        return false;
    }
    m_subsystem = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    m_driver = driver ? driver : "";
    SDL_AudioSpec want{}, have{};
    want.freq = AudioClip::sample_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &AudioOutput::callback;
    want.userdata = this;
    // No allowed changes: SDL converts to whatever the card really takes.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m_device) {
        m_log.info("[audio] no audio device on driver '{}' ({}); playing silently", m_driver, SDL_GetError());
        // Undo the init here, so that a later open() starts from the beginning and close() has
        // nothing left to release.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
        return false;
    }
    m_rate = have.freq;
    m_audio.set_device_driven(true);
    SDL_PauseAudioDevice(m_device, 0);
    m_log.info("[audio] output on driver '{}' at {} Hz", m_driver, m_rate);
    return true;
}

void AudioOutput::close() {
    if (m_device) {
        SDL_CloseAudioDevice(m_device);  // waits for a running callback to finish
        m_device = 0;
        m_audio.set_device_driven(false);
    }
    if (m_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
    }
}

}  // namespace nf::frontend
