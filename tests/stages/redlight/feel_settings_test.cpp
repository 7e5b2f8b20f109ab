// Level 1's shot under the player's settings: with "reduce flashing" on the feedback kit
// fades instead of flashing and shaking, the haptic and the sound staying; with vibration
// off it makes no haptic call at all. Set in the store, and set by taps on the panel.

#include <algorithm>
#include <functional>

#include "engine/render/render.h"
#include "scenes/kit/figure.h"
#include "shell/keys.h"
#include "tests/stages/redlight/redlight_test_support.h"

namespace redlight::feel_settings {
namespace {

using redlight::testing::RedLightGame;
namespace names = game::ui_names;

std::vector<std::string> lines_since(RedLightGame& g, std::size_t from) {
    auto all = g.h.log().captured_texts();
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}
bool has(const std::vector<std::string>& lines, std::string_view text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}
bool any_haptic(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("haptic", 0) == 0; });
}

// What the player sees, hears and feels from the level's start to its fail panel.
struct Shot {
    std::vector<std::string> shot_frame;  // the lines of the frame of the shot
    std::vector<std::string> whole;       // from the start control to the fail panel
    float glow_peak = 0.0f;               // the figure's added light at its brightest
    int camera_reversals = 0;             // frames in which the camera's step turned back on the last
    bool shot_sound = false;              // a guard's shot was played
};

// Holds through a red light until the shot, then runs until the fail panel.
Shot play_to_the_shot(RedLightGame& g) {
    Shot s;
    const std::size_t from = g.h.log().captured_texts().size();
    g.start_level();
    g.press();
    g.run_to_red_light();
    auto* rig = g.me().game_object().get_component<kit::FigureRig>();
    const float base = rig->body_material->emission.r;
    nf::Camera* cam = nf::Camera::main(g.h.engine());
    glm::vec3 last = cam->transform().position();
    glm::vec3 last_step{0.0f};
    std::size_t before = 0;
    while (!g.me().shot && g.now() < 30.0) {
        before = g.h.log().captured_texts().size();
        g.h.run_frames(1);
    }
    EXPECT_TRUE(g.me().shot) << "no shot in 30 s";
    s.shot_frame = lines_since(g, before);
    // The second and a half after it: the answer plays out. A follow camera moves on
    // smoothly; a jolt sends it back and forth.
    for (int i = 0; i < 90; ++i) {
        s.glow_peak = std::max(s.glow_peak, rig->body_material->emission.r - base);
        const glm::vec3 now = cam->transform().position();
        const glm::vec3 step = now - last;
        if (glm::length(step) > 1e-3f && glm::length(last_step) > 1e-3f && glm::dot(step, last_step) < 0.0f)
            ++s.camera_reversals;
        last = now;
        last_step = step;
        g.h.run_frames(1);
    }
    EXPECT_TRUE(g.h.run_until([&] { return g.panel_shown(names::FailPanel); }, 5.0));
    s.whole = lines_since(g, from);
    for (const auto& r : g.h.engine().audio().records()) s.shot_sound |= r.clip == "shot";
    return s;
}

TEST(RedLightSettings, TheShotAnswersAsTheStoredSettingsSay) {
    struct Case {
        const char* what;
        int reduce_flashing, haptics;  // stored; -1 leaves the key unwritten (its default)
        bool flashes;                  // "fx flash", "fx shake" and "fx tint" (the red light's too), the camera jolts
        bool haptics_felt;
    } cases[] = {
        {"the defaults", -1, -1, true, true},
        {"reduce flashing", 1, -1, false, true},
        {"vibration off", -1, 0, true, false},
        {"both", 1, 0, false, false},
        {"written back to their defaults", 0, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RedLightGame g;
        if (c.reduce_flashing >= 0) g.store().set_int("settings_reduce_flashing", c.reduce_flashing);
        if (c.haptics >= 0) g.store().set_int("settings_haptics", c.haptics);
        g.enter();
        const Shot s = play_to_the_shot(g);

        EXPECT_EQ(has(s.shot_frame, "fx flash"), c.flashes);
        EXPECT_EQ(has(s.shot_frame, "fx shake"), c.flashes);
        EXPECT_EQ(has(s.shot_frame, "fx fade"), !c.flashes) << "the flash, the blink and the jolt become fades";
        EXPECT_EQ(has(s.shot_frame, "haptic tick"), c.haptics_felt);
        // Nowhere in the level, not only at the shot: the red light's pulse and the guards'
        // shots at the crowd go through the same kit.
        for (std::string_view line : {"fx flash", "fx shake", "fx tint"})
            EXPECT_EQ(has(s.whole, line), c.flashes) << line;
        EXPECT_EQ(any_haptic(s.whole), c.haptics_felt);
        EXPECT_EQ(has(s.whole, "haptic warning"), c.haptics_felt) << "the red light's buzz";
        EXPECT_TRUE(s.shot_sound) << "the sound stays whatever the settings";
        if (c.flashes) {
            EXPECT_GT(s.glow_peak, 0.5f) << "the figure lights up";
            EXPECT_GE(s.camera_reversals, 6) << "the camera jolts";
        } else {
            EXPECT_GT(s.glow_peak, 0.05f) << "the figure still warms";
            EXPECT_LT(s.glow_peak, 0.35f) << "but never blinks";
            EXPECT_LE(s.camera_reversals, 1) << "the camera only follows";
        }
    }
}

TEST(RedLightSettings, SwitchedOnThePanelByTapsTheyHoldForTheLevel) {
    RedLightGame g;
    g.enter();
    ASSERT_TRUE(g.h.tap_button(names::SettingsButton));
    ASSERT_TRUE(g.h.tap_button("SettingHaptics"));
    ASSERT_TRUE(g.h.tap_button("SettingReduceFlashing"));
    ASSERT_TRUE(g.h.tap_button(names::SettingsClose));
    EXPECT_EQ(g.store().get_int("settings_haptics", -7), 0);
    EXPECT_EQ(g.store().get_int("settings_reduce_flashing", -7), 1);
    EXPECT_FALSE(g.gm().startLevel) << "setting up did not start the run";
    const Shot s = play_to_the_shot(g);
    EXPECT_FALSE(has(s.whole, "fx flash"));
    EXPECT_FALSE(has(s.whole, "fx shake"));
    EXPECT_TRUE(has(s.shot_frame, "fx fade"));
    EXPECT_FALSE(any_haptic(s.whole));
    EXPECT_TRUE(s.shot_sound);
}

}  // namespace
}  // namespace redlight::feel_settings
