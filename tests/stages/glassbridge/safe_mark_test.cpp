// The safe way told without its green: a check mark with turning glints on each safe
// pane while it flashes, and a note per row, one step higher each row.

#include "tests/stages/glassbridge/glassbridge_test_support.h"

#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "stages/glassbridge/safe_mark.h"

namespace glassbridge::testing {
namespace {

class SafeMarks : public Glass {
public:
    safe_mark& mark(int r, int i) { return *pane(r, i).get_component<safe_mark>(); }
};

TEST_F(SafeMarks, TheCheckMarkShowsOnlyOnSafePanesAndOnlyWhileTheyFlash) {
    enter();
    std::vector<glm::vec4> own;
    for (int r = 0; r < rows(); ++r) own.push_back(color(r, 0));
    for (int r = 0; r < rows(); ++r)
        for (int i = 0; i < 2; ++i) EXPECT_FALSE(mark(r, i).shown()) << "shown before the start: " << r << "," << i;
    start_level();
    std::vector<bool> seen_at_green(static_cast<std::size_t>(rows()), false);
    std::vector<float> turned(static_cast<std::size_t>(rows()), 0.0f);
    std::vector<int> shown_unlit(static_cast<std::size_t>(rows()), 0);
    const double end = now() + 0.5 * rows() + 1.0;
    while (now() < end) {
        h.run_frames(1);
        for (int r = 0; r < rows(); ++r)
            for (int i = 0; i < 2; ++i) {
                if (!mark(r, i).shown()) continue;
                ASSERT_TRUE(is_safe(r, i)) << "a check mark on a pane that breaks, row " << r;
                const bool flashing = glm::length(color(r, i) - own[static_cast<std::size_t>(r)]) > 1e-4f;
                // The colour moves off the pane's own from the frame after the mark shows,
                // and is back on it at most in the frame the mark goes.
                if (!flashing) ++shown_unlit[static_cast<std::size_t>(r)];
                if (glm::length(color(r, i) - tuning::flash_green) < 1e-4f) seen_at_green[static_cast<std::size_t>(r)] = true;
                turned[static_cast<std::size_t>(r)] = std::max(turned[static_cast<std::size_t>(r)],
                                                              std::abs(mark(r, i).sparkle->transform().local_euler_angles().y));
            }
    }
    for (int r = 0; r < rows(); ++r) {
        EXPECT_TRUE(seen_at_green[static_cast<std::size_t>(r)]) << "row " << r << " went green without its check mark";
        EXPECT_GT(turned[static_cast<std::size_t>(r)], 10.0f) << "row " << r << "'s glints stood still";
        EXPECT_LE(shown_unlit[static_cast<std::size_t>(r)], 2) << "row " << r << " shows its mark without the flash for " << shown_unlit[static_cast<std::size_t>(r)] << " frames";
    }
    h.run_for(0.5);
    for (int r = 0; r < rows(); ++r)
        for (int i = 0; i < 2; ++i) EXPECT_FALSE(mark(r, i).shown()) << "still shown after the display: " << r << "," << i;
}

TEST_F(SafeMarks, EachRowRingsTheNextNoteUpAsItShows) {
    enter();
    h.engine().audio().clear_records();
    start_level();
    h.run_for(0.5 * rows() + 1.0);
    std::vector<std::string> notes;
    std::vector<double> when;
    for (const auto& r : h.engine().audio().records())
        if (r.clip.starts_with("rising_note_")) {
            notes.push_back(r.clip);
            when.push_back(r.time);
            EXPECT_EQ(r.category, nf::AudioCategory::effect);
        }
    ASSERT_EQ(notes.size(), static_cast<std::size_t>(rows()));
    for (int r = 0; r < rows(); ++r) {
        EXPECT_EQ(notes[static_cast<std::size_t>(r)], nf::synth::rising_note(r)->name) << "row " << r;
        if (r == 0) continue;
        EXPECT_NEAR(when[static_cast<std::size_t>(r)] - when[static_cast<std::size_t>(r) - 1], tuning::flash_hold, 1.5 * h.frame_time());
    }
}

TEST(RowNotes, EachStepSoundsHigherThanTheLast) {
    // Zero crossings in the first 0.2 s stand in for the pitch: the bell's partial above
    // the fundamental is weaker and fades.
    int last = 0;
    for (int step = 0; step < 8; ++step) {
        const auto s = nf::synth::synthesised("rising_note_" + std::to_string(step));
        const std::size_t n = static_cast<std::size_t>(0.2 * nf::AudioClip::sample_rate);
        ASSERT_GT(s.size(), n);
        int crossings = 0;
        for (std::size_t i = 1; i < n; ++i) crossings += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
        EXPECT_GT(crossings, last) << "step " << step << " is no higher than the one before";
        last = crossings;
    }
}

}  // namespace
}  // namespace glassbridge::testing
