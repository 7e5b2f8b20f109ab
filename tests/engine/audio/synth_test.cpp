#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace nf {
namespace {

// Every clip the game can ask for by name.
class SynthClip : public ::testing::TestWithParam<std::string_view> {};

TEST_P(SynthClip, IsAudibleAndWithinFullScale) {
    auto clip = synth::by_name(GetParam());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, GetParam());
    ASSERT_FALSE(clip->samples().empty());
    // The float samples before rounding: a stored clip is clamped to full scale anyway.
    const std::vector<float> made = synth::synthesised(GetParam());
    ASSERT_EQ(made.size(), clip->frames());
    float peak = 0.0f;
    for (float s : made) {
        ASSERT_TRUE(std::isfinite(s));
        ASSERT_LE(std::abs(s), 1.0f);
        peak = std::max(peak, std::abs(s));
    }
    // Loud enough to hear, with headroom so several voices rarely clip.
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 0.99f);
    EXPECT_GT(clip->length(), 0.03);
    EXPECT_LT(clip->length(), 12.0);
}

TEST_P(SynthClip, StoredSamplesAreTheSynthesisedOnesToTheNearest16BitStep) {
    const auto clip = synth::by_name(GetParam());
    const std::vector<float> made = synth::synthesised(GetParam());
    const auto& stored = clip->samples();
    ASSERT_EQ(stored.size(), made.size());
    // Half a step, plus float rounding in the step itself.
    const float tolerance = 0.5f / AudioClip::full_scale + 1e-7f;
    float worst = 0.0f;
    for (std::size_t i = 0; i < made.size(); ++i) worst = std::max(worst, std::abs(AudioClip::to_float(stored[i]) - made[i]));
    EXPECT_LE(worst, tolerance);
}

INSTANTIATE_TEST_SUITE_P(All, SynthClip, ::testing::ValuesIn(synth::names()),
                         [](const auto& case_info) { return std::string(case_info.param); });

TEST(Synth, EveryClipHasItsOwnLength) {
    std::set<std::size_t> lengths;
    for (std::string_view name : synth::names()) {
        auto clip = synth::by_name(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_TRUE(lengths.insert(clip->samples().size()).second) << name << " shares its length with another clip";
    }
}

TEST(Synth, ClipsAreBuiltOnceAndShared) {
    EXPECT_EQ(synth::shot(), synth::shot());
    EXPECT_EQ(synth::shot(), synth::by_name("shot"));
    // Variants wrap around, negative ones too.
    EXPECT_EQ(synth::cry(3), synth::cry(0));
    EXPECT_EQ(synth::cry(-1), synth::cry(2));
    EXPECT_NE(synth::cry(0), synth::cry(1));
    EXPECT_EQ(synth::music(4), synth::music(1));
    EXPECT_EQ(synth::by_name("no_such_clip"), nullptr);
}

TEST(Synth, OneShotsEndInSilence) {
    // A clip that stops on a non-zero sample clicks.
    for (std::string_view name : synth::names()) {
        if (name.starts_with("music") || name == "footsteps") continue;
        auto clip = synth::by_name(name);
        EXPECT_LT(std::abs(AudioClip::to_float(clip->samples().back())), 0.01f) << name;
        EXPECT_LT(std::abs(AudioClip::to_float(clip->samples().front())), 0.05f) << name;
    }
}

TEST(Synth, LoopsJoinWithoutAJump) {
    // The step from the last sample back to the first is no bigger than the clip's own
    // largest step between neighbours.
    for (auto clip : {synth::music(0), synth::music(1), synth::music(2), synth::footsteps()}) {
        const auto& s = clip->samples();
        int biggest = 0;
        for (std::size_t i = 1; i < s.size(); ++i) biggest = std::max(biggest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), biggest) << clip->name;
    }
}

TEST(Synth, ClipsDifferFromEachOther) {
    // Two different sounds never come out as the same samples.
    auto a = synth::cry(0), b = synth::cry(1), c = synth::cry(2);
    EXPECT_NE(a->samples(), b->samples());
    EXPECT_NE(b->samples(), c->samples());
    EXPECT_NE(synth::music(0)->samples(), synth::music(2)->samples());
}

}  // namespace
}  // namespace nf
