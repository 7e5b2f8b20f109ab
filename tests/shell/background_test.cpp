// Leaving the game: in the background nothing of the game advances; on return it goes on
// where it was, and the ad manager still hears both changes.
#include <gtest/gtest.h>

#include "ads/ad_texts.h"
#include "shell/ui_names.h"
#include "shell_test_support.h"

namespace game::testing {
namespace {

TEST_F(ShellTest, TenMinutesInTheBackgroundPauseAPendingWin) {
    use_ads(nf::ads::AdMode::fill);
    register_levels({1});
    h.load(0);  // the boot scene makes the ad manager, as at launch
    enter_level(1);
    hud().Win(3.0f);
    h.run_for(1.0);  // one second of the three has passed
    ASSERT_FALSE(shown(ui_names::WinPanel));

    const double time_before = h.engine().time().time;
    h.engine().set_background(true);
    // The window keeps stepping a few times a second while hidden; the clock runs on.
    for (int i = 0; i < 6000; ++i) h.engine().step(0.1);
    EXPECT_DOUBLE_EQ(h.engine().time().time, time_before);
    EXPECT_FALSE(shown(ui_names::WinPanel));

    h.engine().set_background(false);
    h.engine().step(600.0);  // the frame that measured the whole absence
    EXPECT_LE(h.engine().time().time - time_before, h.frame_time() + 1e-9);

    // Two more seconds of play, and the win panel shows: the pending call kept its place.
    h.run_for(1.9);
    EXPECT_FALSE(shown(ui_names::WinPanel));
    h.run_for(0.2);
    EXPECT_TRUE(shown(ui_names::WinPanel));
    EXPECT_EQ(h.log().count(std::string(ad_texts::app_state_is) + "Background"), 1u);
    EXPECT_EQ(h.log().count(std::string(ad_texts::app_state_is) + "Foreground"), 1u);
}

TEST_F(ShellTest, InTheBackgroundRoutinesTweensAndAudioStandStill) {
    register_levels({1});
    enter_level(1);
    hud().Win(0.0f);
    h.run_frames(2);
    ASSERT_TRUE(shown(ui_names::WinPanel));
    ASSERT_FALSE(shown(ui_names::GlowWin));  // the glow routine waits 1.5 s

    h.engine().set_background(true);
    EXPECT_TRUE(h.engine().audio().paused());
    for (int i = 0; i < 100; ++i) h.engine().step(0.1);  // ten seconds away
    EXPECT_FALSE(shown(ui_names::GlowWin));
    h.engine().set_background(false);
    EXPECT_FALSE(h.engine().audio().paused());
    h.run_for(1.6);
    EXPECT_TRUE(shown(ui_names::GlowWin));
}

}  // namespace
}  // namespace game::testing
