#pragma once
// Audio model: clips synthesised in code, sources that play them, and the mixer the
// window frontend's audio device pulls from. Headless runs have no device: voices then
// advance with game frames, and the recording keeps the latest play and stop calls (at
// most record_limit, so a long run's memory stays flat; older ones are counted, not kept).
//
// Muting silences the mix but the game still plays its sources (the recording shows the
// calls). Pausing (the app in the background) freezes every voice where it is.

#include <atomic>
#include <cstdint>
#include <functional>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/game_object.h"

namespace nf {

// A clip is either given its samples or made lazily: its length is known up front, so a
// voice can play, loop and end on time without them (a headless run never synthesises),
// and the samples are made once, on the first call of samples(), whichever thread asks
// first; a recipe that depends on nothing but itself gives the same samples every time.
// Recipes synthesise in float; the clip keeps 16-bit samples (half the memory of floats,
// and below what a phone speaker can tell apart), which the mixer turns back into floats.
class AudioClip {
public:
    static constexpr int sample_rate = 44100;
    using Sample = std::int16_t;
    using Recipe = std::function<std::vector<float>()>;
    static constexpr float full_scale = 32767.0f;

    // Clamped to [-1, 1], then rounded to the nearest step.
    static Sample to_sample(float v);
    static float to_float(Sample s) { return static_cast<float>(s) * (1.0f / full_scale); }
    static std::vector<Sample> to_samples(const std::vector<float>& v);

    AudioClip(std::string name, const std::vector<float>& samples);
    // The recipe's result is cut or padded with silence to `frames`, so the length a
    // voice played by stays the length of the samples.
    AudioClip(std::string name, std::size_t frames, Recipe recipe);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    std::string name;

    std::size_t frames() const { return m_frames; }
    double length() const { return static_cast<double>(m_frames) / sample_rate; }
    // Makes the samples on the first call (other callers wait for that one).
    const std::vector<Sample>& samples() const;
    // The samples if already made, else nullptr; never waits, never makes them.
    const std::vector<Sample>* samples_if_made() const;
    bool made() const { return m_made.load(std::memory_order_acquire); }
    // True for the one caller that should make the samples ahead of need (a worker).
    bool claim_prefetch() const;

private:
    std::size_t m_frames;
    mutable Recipe m_recipe;
    mutable std::vector<Sample> m_samples;
    mutable std::once_flag m_once;
    mutable std::atomic<bool> m_made{false};
    mutable std::atomic<bool> m_claimed{false};
};

struct AudioRecord {
    enum class Kind { play, stop, one_shot } kind;
    std::string source;  // the source object's name
    std::string clip;
    double time;         // game time of the call
    bool muted;          // the mix was muted when it was called
};

class AudioSystem {
public:
    using VoiceId = std::uint64_t;

    AudioSystem() = default;
    ~AudioSystem();  // joins the workers still making samples
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop, const std::string& source, double time,
                 AudioRecord::Kind kind = AudioRecord::Kind::play);
    void stop(VoiceId voice, const std::string& source, double time);
    bool is_playing(VoiceId voice) const;

    void set_muted(bool muted);
    bool muted() const;
    void set_paused(bool paused);
    bool paused() const;
    void set_master_volume(float v);

    // The frontend's device callback (any thread): mixes `frames` mono samples into out.
    void mix(float* out, int frames);
    // True once a device pulls the mix; voices then advance only through mix().
    void set_device_driven(bool on);
    // Headless: advances voices by dt seconds (engine, once per frame).
    void advance(double dt);

    static constexpr std::size_t record_limit = 4096;
    // The recording is on from the start (tests read it); a run that never reads it turns
    // it off, and its few hundred kilobytes with it.
    void set_recording(bool on);
    // Oldest first.
    std::vector<AudioRecord> records() const;
    // Calls dropped from the front of the recording since the last clear.
    std::size_t dropped_records() const;
    void clear_records();
    std::size_t voice_count() const;
    void stop_all();

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        double cursor;  // samples
        float volume;
        bool loop;
    };
    mutable std::mutex m_mutex;
    std::vector<Voice> m_voices;
    void keep_record(AudioRecord record);
    std::deque<AudioRecord> m_records;
    std::size_t m_dropped = 0;
    VoiceId m_next = 1;
    bool m_muted = false;
    bool m_recording = true;
    bool m_paused = false;
    bool m_device = false;
    float m_master = 0.8f;
    // Workers making the samples of clips first played while a device pulls the mix;
    // joined when the system goes, and never touching it.
    // (std::thread joined by hand: the browser build's standard library has no jthread.)
    std::vector<std::thread> m_makers;
};

// What an audio source plays and how. These defaults are the one place they are written:
// a definition struct that sets up a source is this struct (kit::AudioDef).
struct AudioSourceSettings {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    bool play_on_awake = false;
};

// Its settings are its own fields (`a->volume`); settings() is all of them at once.
class AudioSource final : public Component, public AudioSourceSettings {
public:
    NF_CLONEABLE(AudioSource)
    AudioSourceSettings& settings() { return *this; }
    const AudioSourceSettings& settings() const { return *this; }

    void play();
    void stop();
    void play_one_shot(std::shared_ptr<const AudioClip> other, float volume_scale = 1.0f);
    bool is_playing() const;

    void on_enable() override;
    void on_disable() override;

private:
    AudioSystem::VoiceId m_voice = 0;
};

}  // namespace nf
