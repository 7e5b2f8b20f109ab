#pragma once
// The sound card: an SDL audio device whose callback pulls the engine's mix. Without a
// device (no sound card, a driver that does not exist) the game carries on silently.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <SDL.h>

namespace nf {
class AudioSystem;
class Log;
}  // namespace nf

namespace nf::frontend {

class AudioOutput {
public:
    // before_open, when set, runs on the opening thread just before the driver is asked:
    // tests hold it to stand for a driver that takes its time.
    AudioOutput(AudioSystem& audio, Log& log, std::function<void()> before_open = {});
    ~AudioOutput();  // waits for an open still under way, closes the device, hands the voices back to the frame clock
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device (mono float at the clips' rate) and starts it, on the
    // calling thread. False, with one log line, when there is none; the audio system then
    // keeps advancing by frames.
    bool open();
    // Asks for the device on a thread of its own: probing drivers can take a tenth of a
    // second where no sound server answers, and the frame must not wait for it. Call
    // poll() from the frame's thread until it returns true; the log line and the start of
    // the device happen there.
    void start_open();
    // True once the open begun by start_open has finished (opened or not); never blocks.
    bool poll();
    void close();
    bool is_open() const { return m_device != 0 && m_started; }
    const std::string& driver() const { return m_driver; }
    int sample_rate() const { return m_rate; }

private:
    static void callback(void* user, Uint8* stream, int length);
    void open_device();  // any thread: fills the device, the driver and m_failure; logs nothing
    void finish_open();  // the frame's thread: logs the outcome and starts the device
    AudioSystem& m_audio;
    Log& m_log;
    std::function<void()> m_before_open;
    std::thread m_opener;
    std::atomic<bool> m_opened_off_thread{false};  // the opener is done; join it
    bool m_opening = false;  // start_open called, poll has not yet seen it end
    SDL_AudioDeviceID m_device = 0;
    bool m_subsystem = false;
    bool m_started = false;
    std::string m_driver;
    std::string m_failure;  // the log line for an open that found no device
    int m_rate = 0;
};

}  // namespace nf::frontend
