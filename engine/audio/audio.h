#pragma once
// Audio model: clips synthesised in code, sources that play them, and the mixer the
// window frontend's audio device pulls from. Headless runs have no device: voices then
// advance with game frames, and the recording keeps the latest play and stop calls (at
// most record_limit, so a long run's memory stays flat; older ones are counted, not kept).
//
// Muting silences the mix but the game still plays its sources (the recording shows the
// calls). Pausing (the app in the background) freezes every voice where it is.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"

namespace nf {

struct AudioClip {
    static constexpr int sample_rate = 44100;
    std::string name;
    std::vector<float> samples;  // mono, [-1, 1]
    double length() const { return static_cast<double>(samples.size()) / sample_rate; }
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
    bool m_paused = false;
    bool m_device = false;
    float m_master = 0.8f;
};

class AudioSource final : public Component {
public:
    NF_CLONEABLE(AudioSource)
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    bool play_on_awake = false;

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
