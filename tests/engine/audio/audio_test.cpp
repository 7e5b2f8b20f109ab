// The audio model: sources over clips, the headless recording of every call, muting that
// silences without stopping the game's calls, and pausing in the background.

#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/testing/harness.h"

namespace nf {
namespace {

// Builds a clip whose samples all hold one level, so a test can predict what the mix gives. The
// sample count is seconds times the sample rate, with any fraction cut off.
std::shared_ptr<const AudioClip> clip(const char* name, double seconds, float level = 0.5f) {
    return std::make_shared<AudioClip>(name, std::vector<float>(static_cast<std::size_t>(seconds * AudioClip::sample_rate), level));
}

using Kind = AudioRecord::Kind;

// The harness must stay declared above the engine reference: members initialise in order, and `e`
// binds to the engine inside `h`.
class AudioTest : public ::testing::Test {
protected:
    Harness h;
    Engine& e = h.engine();
    // Puts each source on an object of its own; the object's name is what the records report as
    // their source.
    AudioSource* source(const char* name, std::shared_ptr<const AudioClip> c) {
        auto* s = e.create_object(name)->add_component<AudioSource>();
        s->clip = std::move(c);
        return s;
    }
};

TEST_F(AudioTest, TheRecordingShowsEveryCallWithItsTimeAndSource) {
    AudioSource* gun = source("Gun", clip("shot", 0.2));
    h.run_frames(6);  // 0.1 s
    gun->play();
    gun->play_one_shot(clip("shell", 0.1), 0.5f);
    h.run_frames(6);
    // The 0.2 s shot began at 0.1 s, so at 0.2 s it is only halfway through and this stop cuts it
    // short.
    gun->stop();
    const auto records = e.audio().records();
    // An assert, not an expect: the loop below indexes `expected` by record, so a fourth record
    // would read past its three entries.
    ASSERT_EQ(records.size(), 3u);
    struct Expected {
        Kind kind;
        const char* clip;
    } expected[] = {{Kind::play, "shot"}, {Kind::one_shot, "shell"}, {Kind::stop, "shot"}};
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].kind, expected[i].kind);
        EXPECT_EQ(records[i].clip, expected[i].clip);
        EXPECT_EQ(records[i].source, "Gun");
        EXPECT_FALSE(records[i].muted);
    }
    EXPECT_NEAR(records[0].time, 0.1, 1e-9);
    EXPECT_NEAR(records[2].time, 0.2, 1e-9);
    e.audio().clear_records();
    EXPECT_TRUE(e.audio().records().empty());
}

TEST_F(AudioTest, TheRecordingKeepsOnlyTheLatestCallsSoALongRunStaysFlat) {
    // A thousand-level run makes hundreds of thousands of calls; only the latest are kept.
    AudioSource* gun = source("Gun", clip("shot", 0.2));
    // One clip made up front and shared by every call, so the loop doesn't build a new sample
    // buffer each time.
    const auto shell = clip("shell", 0.01);
    const std::size_t limit = AudioSystem::record_limit;
    const std::size_t extra = 25;
    for (std::size_t i = 0; i < limit + extra; ++i) {
        h.run_frames(1);  // call i is made at (i + 1) frames
        gun->play_one_shot(shell);
    }
    const auto records = e.audio().records();
    ASSERT_EQ(records.size(), limit);
    EXPECT_EQ(e.audio().dropped_records(), extra);
    // Oldest first: the first `extra` calls are the ones gone.
    EXPECT_NEAR(records.front().time, e.time().time - (limit - 1) * (1.0 / 60.0), 1e-6);
    // No frame runs after the last call, so its time is exactly the current one. The oldest kept
    // call lies limit - 1 frames earlier, and its looser tolerance leaves room for rounding built
    // up over that many steps.
    EXPECT_NEAR(records.back().time, e.time().time, 1e-9);
    e.audio().clear_records();
    EXPECT_TRUE(e.audio().records().empty());
    EXPECT_EQ(e.audio().dropped_records(), 0u);
}

TEST_F(AudioTest, ARunThatNeverReadsTheRecordingTurnsItOff) {
    AudioSource* gun = source("Gun", clip("shot", 0.2));
    gun->play();
    e.audio().set_recording(false);
    EXPECT_TRUE(e.audio().records().empty()) << "what was kept goes";
    for (int i = 0; i < 10; ++i) {
        h.run_frames(1);
        gun->play_one_shot(clip("shell", 0.01));
    }
    EXPECT_TRUE(e.audio().records().empty());
    // Ten frames are about 0.167 s, still inside the 0.2 s shot started before recording was
    // turned off.
    EXPECT_TRUE(gun->is_playing()) << "the sounds still play";
}

TEST_F(AudioTest, MutingSilencesTheMixButTheCallsAreStillMadeAndRecorded) {
    AudioSource* music = source("Music", clip("theme", 1.0, 0.5f));
    e.audio().set_muted(true);
    music->play();
    EXPECT_TRUE(music->is_playing()) << "a muted source still plays";
    // Filled with ones so that the zeros expected below prove the mix wrote silence rather than
    // leaving the buffer untouched.
    std::vector<float> out(64, 1.0f);
    e.audio().mix(out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(out, std::vector<float>(64, 0.0f));
    ASSERT_EQ(e.audio().records().size(), 1u);
    EXPECT_TRUE(e.audio().records()[0].muted);

    // There is no second play(): the voice started while muted is the one heard now. Full master
    // volume lets its level through unscaled.
    e.audio().set_muted(false);
    e.audio().set_master_volume(1.0f);
    e.audio().mix(out.data(), static_cast<int>(out.size()));
    EXPECT_FLOAT_EQ(out[0], AudioClip::to_float(AudioClip::to_sample(0.5f)));  // the stored 16-bit step nearest 0.5
}

TEST_F(AudioTest, VoicesEndWithTheirClipUnlessTheyLoop) {
    AudioSource* once = source("Once", clip("beep", 0.1));
    AudioSource* loop = source("Loop", clip("engine", 0.1));
    loop->loop = true;
    once->play();
    loop->play();
    // Five frames are about 0.083 s and seven about 0.117 s. The checks sit on either side of the
    // clip's 0.1 s end, because at six frames rounding could decide the result.
    h.run_frames(5);
    EXPECT_TRUE(once->is_playing());
    h.run_frames(2);  // past 0.1 s
    EXPECT_FALSE(once->is_playing());
    EXPECT_TRUE(loop->is_playing());
    h.run_frames(60);
    EXPECT_TRUE(loop->is_playing());
    // After a further second, about ten passes of the loop, the finished voice no longer counts.
    EXPECT_EQ(e.audio().voice_count(), 1u);
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
    GameObject* g = e.create_object("Ambience");
    // Inactive before the source is added, so the clip and the flag are both set by the time
    // activation first enables it.
    g->set_active(false);
    auto* s = g->add_component<AudioSource>();
    s->clip = clip("wind", 5.0);
    s->play_on_awake = true;
    EXPECT_FALSE(s->is_playing());
    g->set_active(true);
    EXPECT_TRUE(s->is_playing());
    g->set_active(false);
    EXPECT_FALSE(s->is_playing());
    const auto records = e.audio().records();
    // Exactly two records: the automatic start and the stop on disabling are logged like calls
    // made by hand, and neither is logged twice.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, Kind::play);
    EXPECT_EQ(records[1].kind, Kind::stop);
}

TEST_F(AudioTest, TheBackgroundFreezesVoicesWhereTheyAre) {
    AudioSource* s = source("Jingle", clip("jingle", 0.1));
    s->play();
    e.set_background(true);
    std::vector<float> out(16, 1.0f);
    e.audio().mix(out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(out, std::vector<float>(16, 0.0f));
    // Thirty steps are 0.5 s, five times the clip's length, so a voice that kept advancing would
    // be long finished.
    for (int i = 0; i < 30; ++i) e.step(1.0 / 60.0);
    e.set_background(false);
    EXPECT_TRUE(s->is_playing()) << "half a second in the background did not use the clip up";
    // Seven frames pass the clip's 0.1 s, so the voice resumes and ends normally instead of
    // staying frozen.
    h.run_frames(7);
    EXPECT_FALSE(s->is_playing());
}

TEST_F(AudioTest, PlayingWithoutAClipIsRecordedAndPlaysNothing) {
    AudioSource* s = source("Empty", nullptr);
    s->play();
    EXPECT_FALSE(s->is_playing());
    // The call leaves a record even though no voice starts, so a source that lacks its clip still
    // shows up in the recording.
    ASSERT_EQ(e.audio().records().size(), 1u);
    EXPECT_EQ(e.audio().records()[0].clip, "");
}

}  // namespace
}  // namespace nf
