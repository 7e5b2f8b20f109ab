#pragma once
// Sound clips synthesised in code, so the game ships no audio files and headless runs
// hear (and record) exactly what a window run plays.
//
// Every function makes its clip object once, on first use, and returns the same shared
// clip afterwards (safe from any thread); the samples are made only when first asked for
// (AudioClip::samples), so a headless run, which never mixes, never synthesises. Samples are mono at AudioClip::sample_rate, peak
// below 1. The music and footstep clips loop without a seam: their last sample leads
// back into the first.

#include <atomic>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"

namespace nf::synth {

std::shared_ptr<const AudioClip> shot();         // a gunshot: crack and low thump
std::shared_ptr<const AudioClip> buzzer();       // the time-running-out warning
std::shared_ptr<const AudioClip> glass_break();  // glass shattering into shards
std::shared_ptr<const AudioClip> crack();        // a brittle sweet snapping
std::shared_ptr<const AudioClip> cheer();        // a crowd cheering at a win
// A falling cry; three voices (variant modulo 3) so a crowd does not sound cloned.
std::shared_ptr<const AudioClip> cry(int variant = 0);
std::shared_ptr<const AudioClip> click();        // a UI tap
std::shared_ptr<const AudioClip> coin();         // cash collected
std::shared_ptr<const AudioClip> doll_song();    // the watcher's sing-song phrase
std::shared_ptr<const AudioClip> chime();        // a soft bell (level start, unlock)
std::shared_ptr<const AudioClip> pop();          // a bubbly pop (effects, confetti)
std::shared_ptr<const AudioClip> footsteps();    // a loop of running steps
std::shared_ptr<const AudioClip> fanfare();      // a bright toy-horn flourish at a win
std::shared_ptr<const AudioClip> fail();         // a soft falling "wah-wah" at a loss
std::shared_ptr<const AudioClip> thud();         // a padded knock: caught, hit, landed hard
std::shared_ptr<const AudioClip> bonk();         // a rubbery bump: a toy struck or bumped
std::shared_ptr<const AudioClip> whirr();        // a spinning blade passing close by
std::shared_ptr<const AudioClip> tick();         // a tiny wood-block tick (a tap, a band crossed)
// One step of a rising scale: step modulo 8, each a note higher (a row crossed, a piece won).
std::shared_ptr<const AudioClip> rising_note(int step = 0);
// A short rising blip: a target locked.
std::shared_ptr<const AudioClip> blip();
// Background music loops (AudioCategory::music); track modulo 3 (0 bright, 1 tense, 2 calm).
std::shared_ptr<const AudioClip> music(int track = 0);

// The clip of this name ("shot", "cry_1", "music_2"...), or nullptr when none has it.
std::shared_ptr<const AudioClip> by_name(std::string_view name);
// A fresh clip of this name with its samples made now, on this thread, shared with
// nothing (nullptr when by_name knows no such clip): what the lazy clip must equal.
std::shared_ptr<const AudioClip> made_now(std::string_view name);
// The float samples the clip of this name is made from, before they are stored as 16-bit
// (empty when by_name knows no such clip).
std::vector<float> synthesised(std::string_view name);
// Every clip name by_name knows.
const std::vector<std::string_view>& names();

// Makes clips' samples ahead of need on background workers, one per lane, each lane in
// its order, so a clip first played with a device attached is heard from its first
// sample. The workers run below the game's priority where the system allows it, so the
// frames and the GPU driver's threads come first. Stopping, or destroying the warm-up,
// waits only for the clips being made at that moment.
class Warmup {
public:
    using Lane = std::vector<std::shared_ptr<const AudioClip>>;
    explicit Warmup(std::vector<Lane> lanes);
    // Every clip by_name knows: the music on one lane, the short clips on another.
    static std::vector<Lane> every_clip();
    // What a window run makes ahead: every short clip, but only the music tracks some
    // source already holds (the loaded level's). A track is a megabyte or more, and most
    // runs play one; a track no one held yet is made on its first play, and its loop
    // starts once made (a few tens of milliseconds late, from its first note).
    static std::vector<Lane> needed_clips();
    ~Warmup();
    Warmup(const Warmup&) = delete;
    Warmup& operator=(const Warmup&) = delete;

    void stop();  // no clip is started after this; returns once the workers are done
    void wait();  // returns once every lane is made (or stopped)
    bool stopping() const { return m_stop.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_workers;  // joined by hand: the browser build has no jthread
};

}  // namespace nf::synth
