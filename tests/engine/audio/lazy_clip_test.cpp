// Clips whose samples are made on first need: nothing is synthesised for a clip that is
// only built or played headless, the samples equal a clip made on the spot, and many
// first plays at once make them once.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/testing/harness.h"

namespace nf {
namespace {

// Checks clips that hold a recipe instead of samples, by counting recipe runs or by holding a
// recipe on a latch while the mixer keeps going. A play without a device leaves the recipe unrun,
// while a device-driven play starts a worker that runs it, and samples() blocks until the result
// exists. The warm-up tests run the same kind of recipe ahead of need, in lanes. Recipes capture
// test locals by reference, so those locals are declared before the clips, systems and warm-ups
// that may still be using them.
constexpr std::size_t tone_frames = 4410;  // 0.1 s

// Gives the same samples on each call, so a lazy clip and one built on the spot can be compared
// exactly. The 0.5 amplitude keeps the tone clear of clamping.
std::vector<float> tone() {
    std::vector<float> s(tone_frames);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
    return s;
}

// A lazy tone that counts how often its recipe runs.
std::shared_ptr<const AudioClip> counted(std::atomic<int>& runs, std::string name = "tone") {
    // The promised length is given apart from the recipe, so the clip can answer frames() without
    // running it. The counter is atomic because the recipe may run on a worker thread.
    return std::make_shared<const AudioClip>(std::move(name), tone_frames, [&runs] {
        ++runs;
        return tone();
    });
}

// Plays the part of the audio device by pulling one block. Each call goes on from where the voices
// stood after the previous one.
std::vector<float> mixed(AudioSystem& a, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    a.mix(out.data(), frames);
    return out;
}

TEST(LazyClip, BuiltAndPlayedHeadlessItIsNeverMade) {
    std::atomic<int> runs{0};
    Harness h;
    auto* source = h.engine().create_object("Music")->add_component<AudioSource>();
    source->clip = counted(runs);
    source->play();
    EXPECT_TRUE(source->is_playing());
    h.run_frames(3);  // 0.05 s of the 0.1 s clip
    EXPECT_TRUE(source->is_playing());
    // Seven frames in all come to 7/60 = 0.117 s, just past the 0.1 s length.
    h.run_frames(4);
    // It ended on time from its length alone.
    EXPECT_FALSE(source->is_playing());
    EXPECT_EQ(runs.load(), 0);
    // Asks made() and not samples(), since samples() would itself run the recipe.
    EXPECT_FALSE(source->clip->made());
    ASSERT_FALSE(h.engine().audio().records().empty());
    EXPECT_EQ(h.engine().audio().records().front().clip, "tone");
}

TEST(LazyClip, ALoopingVoiceKeepsLoopingWithoutItsSamples) {
    std::atomic<int> runs{0};
    AudioSystem a;
    auto id = a.play(counted(runs), 1.0f, true, "Music", 0.0);
    // Three and a half lengths of the 0.1 s clip, so the voice has to wrap several times on its
    // length alone.
    a.advance(0.35);
    EXPECT_TRUE(a.is_playing(id));
    EXPECT_EQ(runs.load(), 0);
}

TEST(LazyClip, EverySynthClipKnowsItsLengthAndMatchesOneMadeNow) {
    for (std::string_view name : synth::names()) {
        auto shared = synth::by_name(name);
        ASSERT_NE(shared, nullptr) << name;
        const std::size_t frames = shared->frames();
        // A second clip made apart from the shared one. Comparing the two exactly also requires
        // the recipe to give the same samples on each run.
        auto fresh = synth::made_now(name);
        ASSERT_NE(fresh, nullptr) << name;
        EXPECT_EQ(fresh->name, name);
        // The length promised before making is the length the recipe makes.
        EXPECT_EQ(fresh->samples().size(), frames) << name;
        EXPECT_EQ(shared->samples(), fresh->samples()) << name;
    }
    EXPECT_EQ(synth::made_now("no_such_clip"), nullptr);
}

TEST(LazyClip, TheFirstPlayWithADeviceMixesWhatAnEagerClipMixes) {
    std::atomic<int> runs{0};
    auto lazy = counted(runs);
    auto eager = std::make_shared<const AudioClip>("tone", tone());
    AudioSystem with_lazy, with_eager;
    with_lazy.set_device_driven(true);
    with_eager.set_device_driven(true);
    with_lazy.play(lazy, 0.7f, false, "Gun", 0.0);
    with_eager.play(eager, 0.7f, false, "Gun", 0.0);
    lazy->samples();  // waits for the worker the play started, if it is still making them
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(mixed(with_lazy, 1000), mixed(with_eager, 1000));
    // The second block covers frames 1000 to 1999, so the two voices must also advance by the same
    // amount.
    EXPECT_EQ(mixed(with_lazy, 1000), mixed(with_eager, 1000));
}

TEST(LazyClip, TheDeviceNeverWaitsForAClipBeingMade) {
    // The recipe blocks on this latch, which keeps the clip unmade for as long as the test needs.
    std::latch release(1);
    std::atomic<bool> started{false};
    auto slow = std::make_shared<const AudioClip>("slow", tone_frames, [&] {
        started = true;
        release.wait();
        return tone();
    });
    AudioSystem a;
    a.set_device_driven(true);
    a.play(slow, 1.0f, false, "Music", 0.0);
    while (!started) std::this_thread::yield();
    // The recipe is running on the worker and cannot finish: the mix goes on in silence,
    // the voice's place moving with it.
    for (float v : mixed(a, 512)) EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(slow->made());
    release.count_down();
    // Blocks until the worker has finished, so the next mix is sure to find the samples.
    const auto& s = slow->samples();
    const auto after = mixed(a, 256);
    // The 512 silent frames still counted as played, so a one-shot comes in at sample 512 and
    // keeps its timing. Played at volume 1.0, it is expected at 0.8 of the stored sample.
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_FLOAT_EQ(after[i], AudioClip::to_float(s[512 + i]) * 0.8f) << i;
}

TEST(LazyClip, ALoopPlayedBeforeItIsMadeStartsFromItsFirstSampleOnceMade) {
    std::latch release(1);
    std::atomic<bool> started{false};
    auto slow = std::make_shared<const AudioClip>("slow_loop", tone_frames, [&] {
        started = true;
        release.wait();
        return tone();
    });
    AudioSystem a;
    a.set_device_driven(true);
    const auto id = a.play(slow, 1.0f, true, "Music", 0.0);
    while (!started) std::this_thread::yield();
    for (float v : mixed(a, 5000)) EXPECT_EQ(v, 0.0f);  // longer than the clip: still waiting
    EXPECT_TRUE(a.is_playing(id));
    release.count_down();
    const auto& s = slow->samples();
    const auto after = mixed(a, 256);
    // Unlike a one-shot, a waiting loop holds its place. Had it moved through the 5000 silent
    // frames, it would come in at sample 5000 - 4410 = 590 instead of 0.
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_FLOAT_EQ(after[i], AudioClip::to_float(s[i]) * 0.8f) << i;
}

TEST(LazyClip, ConcurrentFirstPlaysMakeTheSamplesOnce) {
    std::atomic<int> runs{0};
    auto clip = counted(runs);
    AudioSystem a;
    a.set_device_driven(true);
    constexpr int players = 8;
    // Holds each thread until all eight have arrived, so the first plays really do compete.
    std::latch go(players);
    // Sized up front, with one slot per thread, so the threads write without a lock.
    std::vector<const std::vector<AudioClip::Sample>*> seen(players);
    {
        // Leaving this scope joins the threads, so the checks below read seen after the last write
        // to it.
        std::vector<std::jthread> threads;
        for (int t = 0; t < players; ++t)
            threads.emplace_back([&, t] {
                go.arrive_and_wait();
                a.play(clip, 1.0f, false, "Crowd", 0.0);
                std::vector<float> out(256);
                a.mix(out.data(), 256);
                seen[static_cast<std::size_t>(t)] = &clip->samples();
            });
    }
    EXPECT_EQ(runs.load(), 1);
    // Equal addresses, not just equal contents: each caller was given the one stored vector.
    for (const auto* s : seen) EXPECT_EQ(s, &clip->samples());
    EXPECT_EQ(clip->samples(), AudioClip::to_samples(tone()));
}

// The length given at construction wins over the recipe: 150 samples are cut to 100, and 40 are
// filled up to 100 with zeros.
TEST(LazyClip, ARecipeOfTheWrongLengthIsFittedToTheLengthPromised) {
    auto longer = std::make_shared<const AudioClip>("long", 100, [] { return std::vector<float>(150, 0.25f); });
    auto shorter = std::make_shared<const AudioClip>("short", 100, [] { return std::vector<float>(40, 0.25f); });
    EXPECT_EQ(longer->samples().size(), 100u);
    ASSERT_EQ(shorter->samples().size(), 100u);
    // Index 39 is the last sample the recipe made and 40 the first one filled in.
    EXPECT_EQ(shorter->samples()[39], AudioClip::to_sample(0.25f));
    EXPECT_EQ(shorter->samples()[40], 0);
}

// The scale is symmetric, so -1 gives -32767 and not -32768. Halves go away from zero: 0.5 * 32767
// = 16383.5 becomes 16384, and -0.5 becomes -16384.
TEST(ClipSamples, FloatsAreClampedAndRoundedToTheNearest16BitStep) {
    struct Case {
        float in;
        AudioClip::Sample out;
    } const cases[] = {
        {0.0f, 0},         {1.0f, 32767},    {-1.0f, -32767},           {1.5f, 32767},
        {-3.0f, -32767},   {0.5f, 16384},    {-0.5f, -16384},           {0.4f / 32767.0f, 0},
        {0.6f / 32767.0f, 1}, {-0.6f / 32767.0f, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AudioClip::to_sample(c.in), c.out) << c.in;
        // Clamped inputs cannot be turned back, so only those within full scale are held to half a
        // step of error, plus a little for float rounding.
        if (std::abs(c.in) <= 1.0f) {
            EXPECT_LE(std::abs(AudioClip::to_float(c.out) - c.in), 0.5f / AudioClip::full_scale + 1e-7f) << c.in;
        }
    }
}

TEST(LazyClip, AClipGivenItsSamplesIsMadeAlready) {
    auto clip = std::make_shared<const AudioClip>("tone", tone());
    EXPECT_TRUE(clip->made());
    // There is nothing left to make, so no caller may claim the job of making it.
    EXPECT_FALSE(clip->claim_prefetch());
    EXPECT_EQ(clip->frames(), tone_frames);
    EXPECT_NE(clip->samples_if_made(), nullptr);
}

TEST(ClipWarmup, MakesEveryLaneAheadOfNeedOnce) {
    std::atomic<int> runs{0};
    const auto a1 = counted(runs, "a1"), a2 = counted(runs, "a2"), b1 = counted(runs, "b1");
    // Two lanes, one with two clips and one with a single clip, so both a longer and a shorter
    // lane must be finished before wait() returns.
    synth::Warmup warmup({{a1, a2}, {b1}});
    warmup.wait();
    for (const auto& clip : {a1, a2, b1}) {
        EXPECT_TRUE(clip->made()) << clip->name;
        EXPECT_EQ(clip->samples(), AudioClip::to_samples(tone())) << clip->name;
    }
    EXPECT_EQ(runs.load(), 3);  // asking again after the warm-up makes nothing more
}

TEST(ClipWarmup, StoppingStartsNoFurtherClip) {
    // The stop is asked for while the first clip is being made, and that clip finishes
    // only once it has been, so the second is reached after it, whatever the timing.
    std::atomic<synth::Warmup*> running{nullptr};
    std::atomic<bool> started{false};
    auto blocker = std::make_shared<const AudioClip>("blocker", tone_frames, [&running, &started] {
        started = true;
        // The recipe can start before the constructor below has returned, so it waits for the
        // pointer to be set before asking whether a stop was requested.
        synth::Warmup* w = nullptr;
        while (!(w = running.load()) || !w->stopping()) std::this_thread::yield();
        return tone();
    });
    std::atomic<int> runs{0};
    const auto after = counted(runs, "after");
    synth::Warmup warmup({{blocker, after}});
    running = &warmup;
    while (!started) std::this_thread::yield();
    // The next line expects the blocker to be made already, so stop() has to return after the
    // current clip is done.
    warmup.stop();
    EXPECT_TRUE(blocker->made());  // the clip being made is finished, never cut
    EXPECT_FALSE(after->made());
    EXPECT_EQ(runs.load(), 0);
}

TEST(ClipWarmup, AheadOfNeedMeansEveryShortClipAndOnlyTheMusicASourceHolds) {
    // Must stay in scope while the clips are listed: it is the reason music_2 is expected among
    // them.
    const auto held = synth::music(2);  // as a level's music source would
    const auto lanes = synth::Warmup::needed_clips();
    std::vector<std::string> music, short_clips;
    for (const auto& lane : lanes)
        for (const auto& clip : lane) (clip->name.starts_with("music_") ? music : short_clips).push_back(clip->name);
    EXPECT_EQ(music, std::vector<std::string>{"music_2"});
    std::vector<std::string> known;
    for (std::string_view name : synth::names())
        if (!name.starts_with("music_")) known.emplace_back(name);
    // Lane order is not under test here, so both lists are sorted before they are compared.
    std::sort(short_clips.begin(), short_clips.end());
    std::sort(known.begin(), known.end());
    EXPECT_EQ(short_clips, known);
}

TEST(ClipWarmup, EveryClipIsInOneLaneWithTheMusicFirst) {
    const auto lanes = synth::Warmup::every_clip();
    std::vector<std::string> in_lanes;
    for (const auto& lane : lanes)
        for (const auto& clip : lane) in_lanes.push_back(clip->name);
    // Comparing sorted lists and not sets means a clip placed in two lanes fails just as a missing
    // one does.
    std::vector<std::string> known(synth::names().begin(), synth::names().end());
    std::sort(in_lanes.begin(), in_lanes.end());
    std::sort(known.begin(), known.end());
    EXPECT_EQ(in_lanes, known);
    ASSERT_FALSE(lanes.empty());
    ASSERT_FALSE(lanes.front().empty());
    EXPECT_EQ(lanes.front().front()->name, "music_1");
    for (const auto& clip : lanes.front()) EXPECT_EQ(clip->name.rfind("music_", 0), 0u) << clip->name;
}

}  // namespace
}  // namespace nf
