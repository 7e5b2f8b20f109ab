// Each pane that holds answers the landing on it: a tick felt and the next note of a
// rising scale; the pane that breaks answers with the loss instead.

#include "tests/stages/glassbridge/glassbridge_test_support.h"

#include <string>
#include <vector>

#include "stages/common/feedback_texts.h"

namespace glassbridge::testing {
namespace {

// The clips the feedback kit played, in order.
std::vector<std::string> fx_clips(GlassGame& g) {
    std::vector<std::string> out;
    for (const nf::AudioRecord& r : g.h.engine().audio().records())
        if (r.source == "Fx") out.push_back(r.clip);
    return out;
}

std::size_t count_prefix(const std::vector<std::string>& v, std::string_view prefix) {
    return static_cast<std::size_t>(std::count_if(v.begin(), v.end(), [&](const std::string& s) { return s.starts_with(prefix); }));
}

TEST_F(Glass, EachSafeLandingClimbsTheScaleAndABreakSoundsTheLoss) {
    enter();
    start_and_watch();
    const int safe_rows = 3;
    for (int r = 0; r < safe_rows; ++r) {
        const std::size_t ticks = h.log().count(game::fx::texts::haptic_tick);
        jump_and_land(safe_pane(r) == 1);
        ASSERT_FALSE(me().isDead) << "row " << r;
        EXPECT_EQ(h.log().count(game::fx::texts::haptic_tick), ticks + 1) << "one tick for the landing on row " << r;
    }
    const auto held = fx_clips(*this);
    ASSERT_EQ(count_prefix(held, "rising_note_"), static_cast<std::size_t>(safe_rows));
    std::vector<std::string> notes;
    for (const auto& c : held)
        if (c.starts_with("rising_note_")) notes.push_back(c);
    EXPECT_EQ(notes, (std::vector<std::string>{"rising_note_0", "rising_note_1", "rising_note_2"})) << "a step up each row";

    // The wrong pane: no note for it, the loss's thud instead.
    jump_and_land(safe_pane(safe_rows) == 0);
    h.run_for(0.5);
    ASSERT_TRUE(me().isDead);
    const auto after = fx_clips(*this);
    EXPECT_EQ(count_prefix(after, "rising_note_"), static_cast<std::size_t>(safe_rows));
    EXPECT_EQ(count_prefix(after, "thud"), 1u);
    EXPECT_EQ(count_prefix(after, "fail"), 1u);
    EXPECT_EQ(h.log().count(game::fx::texts::haptic_thud), 1u);
}

}  // namespace
}  // namespace glassbridge::testing
