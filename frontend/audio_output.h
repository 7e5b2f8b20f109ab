#pragma once
// The sound card: an SDL audio device whose callback pulls the engine's mix. Without a
// device (no sound card, a driver that does not exist) the game carries on silently.

#include <string>

#include <SDL.h>

namespace nf {
class AudioSystem;
class Log;
}  // namespace nf

namespace nf::frontend {

class AudioOutput {
public:
    AudioOutput(AudioSystem& audio, Log& log);
    ~AudioOutput();  // closes the device and hands the voices back to the frame clock
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device (mono float at the clips' rate) and starts it. False, with
    // one log line, when there is none; the audio system then keeps advancing by frames.
    bool open();
    void close();
    bool is_open() const { return m_device != 0; }
    const std::string& driver() const { return m_driver; }
    int sample_rate() const { return m_rate; }

private:
    static void callback(void* user, Uint8* stream, int length);
    AudioSystem& m_audio;
    Log& m_log;
    SDL_AudioDeviceID m_device = 0;
    bool m_subsystem = false;
    std::string m_driver;
    int m_rate = 0;
};

}  // namespace nf::frontend
