// The two lights told apart without their colours: the sign's hand on red and arrow on
// green, and a buzzer as each red light starts and a chime as each green one does.

#include "tests/stages/redlight/redlight_test_support.h"

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "stages/redlight/redlight_texts.h"

namespace redlight {
namespace {

using testing::RedLight;

std::vector<double> plays_of(nf::Harness& h, std::string_view clip) {
    std::vector<double> out;
    for (const auto& r : h.engine().audio().records())
        if (r.clip == clip && r.kind != nf::AudioRecord::Kind::stop) out.push_back(r.time);
    return out;
}

TEST_F(RedLight, TheSignsIconAndSoundFollowTheLightThroughARedLightAndBack) {
    enter();
    h.engine().audio().clear_records();
    start_level();
    release();
    auto* icon = find_any("LightIcon")->get_component<nf::UiImage>();
    auto* text = find_any("LightText")->get_component<nf::UiText>();
    ASSERT_NE(icon, nullptr);
    std::vector<double> reds, greens{now()};  // play's start is the first green light
    bool was_watching = false, saw_hand = false;
    while (now() < 30.0 && !(reds.size() == 1 && greens.size() == 2)) {
        h.run_frames(1);
        const bool watching = watcher().turnhead;
        if (watching && !was_watching) reds.push_back(now());
        if (!watching && was_watching) greens.push_back(now());
        was_watching = watching;
        if (gm().gameOver) break;
        const bool stop = text->text == texts::sign_stop;
        EXPECT_EQ(icon->icon, stop ? texts::icon_stop : texts::icon_go) << "at " << now();
        EXPECT_EQ(icon->color.a, 1.0f);
        saw_hand = saw_hand || stop;
    }
    h.run_frames(1);  // the sign may run before the watcher in a frame: it sees the change in the next
    ASSERT_EQ(reds.size(), 1u) << "no red light came";
    ASSERT_EQ(greens.size(), 2u) << "the light never went back to green";
    EXPECT_TRUE(saw_hand);
    // The frame a light changes runs the sign after the watcher; its sound is in that
    // frame or the next.
    const auto buzzes = plays_of(h, "buzzer"), chimes = plays_of(h, "chime");
    ASSERT_EQ(buzzes.size(), 1u);
    EXPECT_NEAR(buzzes[0], reds[0], 1.5 * h.frame_time());
    ASSERT_EQ(chimes.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(chimes[i], greens[i], 1.5 * h.frame_time()) << "green light " << i;
}

TEST_F(RedLight, NoChimeOrArrowOnceTheLevelIsDecided) {
    enter();
    start_level();
    press();  // held through the red light: caught and shot
    run_to_red_light();
    ASSERT_TRUE(h.run_until([&] { return me().shot; }, 3.0));
    h.engine().audio().clear_records();
    h.run_for(4.0);  // the head turns back to green over the fallen player
    EXPECT_FALSE(watcher().turnhead);
    EXPECT_TRUE(plays_of(h, "chime").empty()) << "a chime for a green light no one can run in";
    EXPECT_EQ(find_any("LightIcon")->get_component<nf::UiImage>()->color.a, 0.0f);
}

}  // namespace
}  // namespace redlight
