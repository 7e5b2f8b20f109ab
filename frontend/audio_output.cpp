#include "frontend/audio_output.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace nf::frontend {

AudioOutput::AudioOutput(AudioSystem& audio, Log& log, std::function<void()> before_open)
    : m_audio(audio), m_log(log), m_before_open(std::move(before_open)) {}

AudioOutput::~AudioOutput() { close(); }

void AudioOutput::callback(void* user, Uint8* stream, int length) {
    // Runs on SDL's audio thread; the audio system locks its own voices.
    auto* self = static_cast<AudioOutput*>(user);
    // SDL gives the length in bytes, mix() wants floats: a full block of 512 mono samples arrives
    // as 2048 and is passed on as 512.
    self->m_audio.mix(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
}

void AudioOutput::open_device() {
    if (m_before_open) m_before_open();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_failure = fmt::format("[audio] no audio driver ({}); playing silently", SDL_GetError());
        return;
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
    // No allowed changes: SDL converts to whatever the card really takes. The device
    // opens paused: it pulls the mix only once the frame's thread has started it.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m_device) {
        m_failure = fmt::format("[audio] no audio device on driver '{}' ({}); playing silently", m_driver, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
        return;
    }
    m_rate = have.freq;
}

void AudioOutput::finish_open() {
    if (!m_device) {
        m_log.info(m_failure);
        return;
    }
    m_audio.set_device_driven(true);
    SDL_PauseAudioDevice(m_device, 0);
    m_started = true;
    m_log.info("[audio] output on driver '{}' at {} Hz", m_driver, m_rate);
}

bool AudioOutput::open() {
    if (is_open()) return true;
    if (m_opening) {  // an open is under way on its own thread: wait for it here
        m_opener.join();
        m_opening = false;
    } else {
        open_device();
    }
    finish_open();
    return is_open();
}

void AudioOutput::start_open() {
    if (m_opening || m_device) return;
    m_opening = true;
    m_opened_off_thread = false;
    m_opener = std::thread([this] {
        open_device();
        m_opened_off_thread.store(true, std::memory_order_release);
    });
}

bool AudioOutput::poll() {
    if (!m_opening) return true;
    if (!m_opened_off_thread.load(std::memory_order_acquire)) return false;
    m_opener.join();
    m_opening = false;
    finish_open();
    return true;
}

void AudioOutput::close() {
    if (m_opening) {
        m_opener.join();  // the driver answers or gives up; the device is then closed below
        m_opening = false;
    }
    if (m_device) {
        SDL_CloseAudioDevice(m_device);  // waits for a running callback to finish
        m_device = 0;
        if (m_started) m_audio.set_device_driven(false);
        m_started = false;
    }
    if (m_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
    }
}

}  // namespace nf::frontend
