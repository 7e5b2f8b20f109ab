/*
 * Stores synthesised sound as 16-bit clips and plays it through a list of voices. A play call is
 * recorded, then becomes a voice whose cursor counts samples; mix() moves that cursor while a
 * device pulls sound, and advance() moves it on headless runs. One mutex guards the voices, the
 * flags and the recording, since the game and the device callback may run on different threads.
 * Clips keep their own once flag and atomic marker, so the mixer can look for samples without
 * waiting for them. An audio source sits on top and remembers the id of the voice it last started.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace nf {

AudioSystem::~AudioSystem() {
    // A std::thread destroyed while still joinable ends the program, so each worker is joined
    // before the vector goes.
    for (std::thread& maker : m_makers)
        if (maker.joinable()) maker.join();
}

AudioClip::Sample AudioClip::to_sample(float v) {
    // Full scale is 32767 both ways, so -1 gives -32767 and -32768 is never produced; 0.5 gives
    // 16383.5, which rounds to 16384.
    return static_cast<Sample>(std::lround(std::clamp(v, -1.0f, 1.0f) * full_scale));
}

std::vector<AudioClip::Sample> AudioClip::to_samples(const std::vector<float>& v) {
    std::vector<Sample> out(v.size());
    std::transform(v.begin(), v.end(), out.begin(), to_sample);
    return out;
}

AudioClip::AudioClip(std::string name_, const std::vector<float>& samples)
    : name(std::move(name_)), m_frames(samples.size()), m_samples(to_samples(samples)) {
    // Spends the once flag: otherwise the first samples() call would find no recipe and overwrite
    // these samples with silence.
    std::call_once(m_once, [] {});
    m_made.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name_, std::size_t frames, Recipe recipe)
    : name(std::move(name_)), m_frames(frames), m_recipe(std::move(recipe)) {}

const std::vector<AudioClip::Sample>& AudioClip::samples() const {
    std::call_once(m_once, [this] {
        std::vector<float> made = m_recipe ? m_recipe() : std::vector<float>();
        made.resize(m_frames, 0.0f);
        m_samples = to_samples(made);
        m_recipe = nullptr;  // frees whatever the recipe captured
        // The release store comes after the samples are written and pairs with the acquire load in
        // made(), so a thread that sees true also sees finished samples.
        m_made.store(true, std::memory_order_release);
    });
    return m_samples;
}

const std::vector<AudioClip::Sample>* AudioClip::samples_if_made() const { return made() ? &m_samples : nullptr; }

// The exchange returns the old value, so when several threads ask at once only the first gets
// true.
bool AudioClip::claim_prefetch() const { return !made() && !m_claimed.exchange(true, std::memory_order_acq_rel); }

AudioSystem::VoiceId AudioSystem::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                                       const std::string& source, double time, AudioRecord::Kind kind) {
    std::lock_guard lock(m_mutex);
    // Recorded before the early return, so a play without a clip still shows up, with an empty
    // clip name.
    keep_record({kind, source, clip ? clip->name : std::string(), time, m_muted});
    if (!clip || clip->frames() == 0) return 0;
    // The device's callback must never wait for a recipe, so a clip first played with a
    // device attached is made on a worker; until then its voice runs on in silence.
    // Headless runs never need the samples and never make them.
    if (m_device && clip->claim_prefetch())
        m_makers.emplace_back([c = clip] { c->samples(); });
    // Ids start at 1 and count up, which leaves 0 free to mean no voice; the id of an ended voice
    // is simply not found later.
    VoiceId id = m_next++;
    m_voices.push_back({id, std::move(clip), 0.0, volume, loop});
    return id;
}

void AudioSystem::stop(VoiceId voice, const std::string& source, double time) {
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_voices.begin(), m_voices.end(), [&](const Voice& v) { return v.id == voice; });
    // The name is read before the erase, which would invalidate the iterator. Stopping a voice
    // that has already ended is recorded with an empty name.
    keep_record({AudioRecord::Kind::stop, source, it != m_voices.end() ? it->clip->name : std::string(), time, m_muted});
    if (it != m_voices.end()) m_voices.erase(it);
}

bool AudioSystem::is_playing(VoiceId voice) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_voices.begin(), m_voices.end(), [&](const Voice& v) { return v.id == voice; });
}

void AudioSystem::set_muted(bool muted) { std::lock_guard lock(m_mutex); m_muted = muted; }
bool AudioSystem::muted() const { std::lock_guard lock(m_mutex); return m_muted; }
void AudioSystem::set_paused(bool paused) { std::lock_guard lock(m_mutex); m_paused = paused; }
bool AudioSystem::paused() const { std::lock_guard lock(m_mutex); return m_paused; }
void AudioSystem::set_master_volume(float v) { std::lock_guard lock(m_mutex); m_master = std::clamp(v, 0.0f, 1.0f); }
void AudioSystem::set_device_driven(bool on) { std::lock_guard lock(m_mutex); m_device = on; }

void AudioSystem::mix(float* out, int frames) {
    // The buffer is cleared first, so the paused return below hands the device silence.
    std::fill(out, out + frames, 0.0f);
    std::lock_guard lock(m_mutex);
    if (m_paused) return;
    // Muting zeroes the gain but still runs the loop, so voices keep their time and end when they
    // should.
    const float gain = m_muted ? 0.0f : m_master;
    for (auto& v : m_voices) {
        const auto n = static_cast<double>(v.clip->frames());
        const std::vector<AudioClip::Sample>* made = v.clip->samples_if_made();
        if (!made) {
            // A one-shot keeps its time, so it ends when it would have; a loop (music)
            // waits at its start, so it is heard from its first note once made.
            if (!v.loop) v.cursor += frames;
            continue;
        }
        const auto& s = *made;
        for (int i = 0; i < frames; ++i) {
            // Checked before the read, so the index stays inside the clip; play() refuses clips of
            // zero frames, so wrapping to 0 is valid.
            if (v.cursor >= n) {
                if (!v.loop) break;
                v.cursor = 0.0;
            }
            out[i] += AudioClip::to_float(s[static_cast<std::size_t>(v.cursor)]) * v.volume * gain;
            v.cursor += 1.0;
        }
    }
    // Voices add up, so two at 0.8 reach 1.6 and are held at 1.
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    std::erase_if(m_voices, [](const Voice& v) { return !v.loop && v.cursor >= static_cast<double>(v.clip->frames()); });
}

void AudioSystem::advance(double dt) {
    std::lock_guard lock(m_mutex);
    if (m_device || m_paused) return;
    for (auto& v : m_voices) {
        // A 1/60 s frame moves the cursor 735 samples; fmod keeps a loop's overshoot instead of
        // restarting it at 0.
        v.cursor += dt * AudioClip::sample_rate;
        if (v.loop) v.cursor = std::fmod(v.cursor, static_cast<double>(v.clip->frames()));
    }
    std::erase_if(m_voices, [](const Voice& v) { return !v.loop && v.cursor >= static_cast<double>(v.clip->frames()); });
}

void AudioSystem::set_recording(bool on) {
    std::lock_guard lock(m_mutex);
    m_recording = on;
    if (!on) {
        m_records.clear();
        m_records.shrink_to_fit();
    }
}

// The caller must already hold the mutex, as play() and stop() do; locking it again here would
// deadlock.
void AudioSystem::keep_record(AudioRecord record) {
    if (!m_recording) return;
    if (m_records.size() >= record_limit) {
        m_records.pop_front();
        ++m_dropped;
    }
    m_records.push_back(std::move(record));
}

std::vector<AudioRecord> AudioSystem::records() const {
    std::lock_guard lock(m_mutex);
    return {m_records.begin(), m_records.end()};
}
std::size_t AudioSystem::dropped_records() const { std::lock_guard lock(m_mutex); return m_dropped; }
void AudioSystem::clear_records() {
    std::lock_guard lock(m_mutex);
    m_records.clear();
    m_dropped = 0;
}
std::size_t AudioSystem::voice_count() const { std::lock_guard lock(m_mutex); return m_voices.size(); }
void AudioSystem::stop_all() { std::lock_guard lock(m_mutex); m_voices.clear(); }

// ---- AudioSource ----

void AudioSource::play() {
    AudioSystem& a = engine().audio();
    // The old voice is stopped first, so a replay restarts the sound rather than layering it.
    if (m_voice) a.stop(m_voice, name(), engine().time().time);
    m_voice = a.play(clip, volume, loop, name(), engine().time().time);
}

void AudioSource::stop() {
    if (!m_voice) return;
    engine().audio().stop(m_voice, name(), engine().time().time);
    m_voice = 0;
}

// The returned id is dropped, so a later stop() does not cut a one-shot and several can overlap.
void AudioSource::play_one_shot(std::shared_ptr<const AudioClip> other, float volume_scale) {
    engine().audio().play(std::move(other), volume * volume_scale, false, name(), engine().time().time,
                          AudioRecord::Kind::one_shot);
}

bool AudioSource::is_playing() const { return m_voice && engine().audio().is_playing(m_voice); }

void AudioSource::on_enable() {
    if (play_on_awake && clip) play();
}

void AudioSource::on_disable() {
    if (m_voice) stop();
}

}  // namespace nf
