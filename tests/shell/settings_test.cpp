// The settings panel, played by taps: the menu's gear opens it, each row flips its switch
// and stores it, the sound switches act on the mix at once and add to the mute, the panel
// shows the store each time it opens, takes the touches beneath it, and closes. And the
// mute stays within reach while a result panel is up.

#include "shell/settings.h"

#include <functional>

#include "engine/audio/audio.h"
#include "shell/keys.h"
#include "shell/ui_names.h"
#include "tests/shell/shell_test_support.h"

namespace game {
namespace {

using testing::ShellGame;
namespace names = ui_names;

// The two kinds of sound side by side in the level, each at a level of its own, so one
// mixed sample tells which of them is heard.
struct Probe {
    static constexpr float music_level = 0.25f;
    static constexpr float effect_level = 0.5f;
    nf::AudioSource* music = nullptr;
    nf::AudioSource* effect = nullptr;

    explicit Probe(nf::Engine& e) {
        music = e.create_object("ProbeMusic")->add_component<nf::AudioSource>();
        music->clip = std::make_shared<nf::AudioClip>("probe_music", std::vector<float>(4410, music_level),
                                                      nf::AudioCategory::music);
        music->loop = true;
        effect = e.create_object("ProbeEffect")->add_component<nf::AudioSource>();
        effect->clip = std::make_shared<nf::AudioClip>("probe_effect", std::vector<float>(4410, effect_level));
        effect->loop = true;
        music->play();
        effect->play();
        e.audio().set_master_volume(1.0f);
    }
    struct Heard {
        bool music, effect;
    };
    Heard heard(nf::Engine& e) const {
        std::vector<float> out(16, 0.0f);
        e.audio().mix(out.data(), static_cast<int>(out.size()));
        const float m = nf::AudioClip::to_float(nf::AudioClip::to_sample(music_level));
        const float f = nf::AudioClip::to_float(nf::AudioClip::to_sample(effect_level));
        for (const Heard h : {Heard{false, false}, Heard{true, false}, Heard{false, true}, Heard{true, true}})
            if (std::abs(out[0] - ((h.music ? m : 0.0f) + (h.effect ? f : 0.0f))) < 1e-6f) return h;
        ADD_FAILURE() << "the mix holds neither, either nor both: " << out[0];
        return {false, false};
    }
};

struct SettingsGame : ShellGame {
    SettingsGame() { register_levels(); }
    void tap(std::string_view name) { ASSERT_TRUE(h.tap_button(name)) << name << " is not on screen"; }
    std::string state_of(std::string_view row) {
        nf::GameObject* r = find_any(row);
        return r ? r->find_descendant("State")->get_component<nf::UiText>()->text : "(no row)";
    }
    float knob_x(std::string_view row) {
        return find_any(row)->find_descendant("Knob")->transform().local_position().x;
    }
};

TEST(SettingsPanel, TheGearOpensItAndEachRowFlipsStoresAndAppliesItsSwitch) {
    struct Case {
        const char* what;
        std::string_view row;
        const char* label;     // as the row reads
        std::string_view key;  // as the store names it
        bool default_on;
        // What the player gets once the switch reads `on` (sound: checked in the mix).
        std::function<void(SettingsGame&, const Probe&, bool on)> effect;
    } cases[] = {
        {"sound effects", "SettingSfx", "SOUND EFFECTS", "settings_sfx", true,
         [](SettingsGame& g, const Probe& p, bool on) {
             const auto heard = p.heard(g.h.engine());
             EXPECT_EQ(heard.effect, on);
             EXPECT_TRUE(heard.music) << "the music does not answer to the effects' switch";
         }},
        {"music", "SettingMusic", "MUSIC", "settings_music", true,
         [](SettingsGame& g, const Probe& p, bool on) {
             const auto heard = p.heard(g.h.engine());
             EXPECT_EQ(heard.music, on);
             EXPECT_TRUE(heard.effect) << "the effects do not answer to the music's switch";
         }},
        // The feedback kit reads these two; the stages' tests play what they change.
        {"vibration", "SettingHaptics", "VIBRATION", "settings_haptics", true,
         [](SettingsGame& g, const Probe& p, bool) {
             const auto heard = p.heard(g.h.engine());
             EXPECT_TRUE(heard.music && heard.effect) << "no sound switch was touched";
         }},
        {"reduce flashing", "SettingReduceFlashing", "REDUCE FLASHING", "settings_reduce_flashing", false,
         [](SettingsGame& g, const Probe& p, bool) {
             const auto heard = p.heard(g.h.engine());
             EXPECT_TRUE(heard.music && heard.effect) << "no sound switch was touched";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsGame g;
        g.enter_level(1);
        Probe probe(g.h.engine());
        EXPECT_FALSE(g.shown(names::SettingsPanel)) << "closed until asked for";
        g.tap(names::SettingsButton);
        ASSERT_TRUE(g.shown(names::SettingsPanel));
        EXPECT_EQ(g.find_any(names::SettingsPanel)->find_descendant("Title")->get_component<nf::UiText>()->text,
                  "SETTINGS");
        EXPECT_EQ(g.find_any(c.row)->find_child("Label")->get_component<nf::UiText>()->text, c.label);
        EXPECT_EQ(g.state_of(c.row), c.default_on ? "ON" : "OFF") << "a fresh store shows the default";
        EXPECT_FALSE(g.store().has_key(c.key)) << "opening writes nothing";
        c.effect(g, probe, c.default_on);

        // One tap flips it, stores it and applies it at once.
        const float knob_before = g.knob_x(c.row);
        g.tap(c.row);
        EXPECT_EQ(g.store().get_int(c.key, -7), c.default_on ? 0 : 1);
        EXPECT_EQ(g.state_of(c.row), c.default_on ? "OFF" : "ON");
        EXPECT_EQ(g.knob_x(c.row), -knob_before) << "the knob crosses to the other end";
        c.effect(g, probe, !c.default_on);
        // The other three are left as they were.
        for (const settings::SwitchInfo& s : settings::switches) {
            if (s.name != c.row) {
                EXPECT_FALSE(g.store().has_key(s.key)) << s.key;
            }
        }

        // A second tap brings it back.
        g.tap(c.row);
        EXPECT_EQ(g.store().get_int(c.key, -7), c.default_on ? 1 : 0);
        c.effect(g, probe, c.default_on);

        g.tap(names::SettingsClose);
        EXPECT_FALSE(g.shown(names::SettingsPanel));
        EXPECT_FALSE(g.manager().startLevel) << "no tap on the panel reached the start control";
        EXPECT_TRUE(g.shown(names::MenuPanel));
    }
}

TEST(SettingsPanel, ReopenedItShowsWhatTheStoreHolds) {
    SettingsGame g;
    g.store().set_int(keys::settings_sfx, 0);
    g.store().set_int(keys::settings_haptics, 0);
    g.store().set_int(keys::settings_reduce_flashing, 1);
    g.enter_level(1);
    // The level applied the stored sound switches when it was built.
    EXPECT_TRUE(g.h.engine().audio().category_muted(nf::AudioCategory::effect));
    EXPECT_FALSE(g.h.engine().audio().category_muted(nf::AudioCategory::music));

    g.tap(names::SettingsButton);
    struct Row {
        std::string_view name;
        const char* state;
    } rows[] = {
        {"SettingSfx", "OFF"}, {"SettingMusic", "ON"}, {"SettingHaptics", "OFF"}, {"SettingReduceFlashing", "ON"}};
    for (const Row& r : rows) EXPECT_EQ(g.state_of(r.name), r.state) << r.name;
    EXPECT_LT(g.knob_x("SettingSfx"), 0.0f) << "off: the knob on the left";
    EXPECT_GT(g.knob_x("SettingMusic"), 0.0f) << "on: the knob on the right";

    // Music off, closed, and opened again: the rows are read afresh.
    g.tap("SettingMusic");
    g.tap(names::SettingsClose);
    g.store().set_int(keys::settings_haptics, 1);  // as another scene might have written it
    g.tap(names::SettingsButton);
    EXPECT_EQ(g.state_of("SettingMusic"), "OFF");
    EXPECT_EQ(g.state_of("SettingHaptics"), "ON");
    EXPECT_TRUE(g.h.engine().audio().category_muted(nf::AudioCategory::music));

    // The next level scene keeps them.
    g.enter_level(2);
    EXPECT_TRUE(g.h.engine().audio().category_muted(nf::AudioCategory::effect));
    EXPECT_TRUE(g.h.engine().audio().category_muted(nf::AudioCategory::music));
}

TEST(SettingsPanel, WhileOpenItTakesTheTouchesMeantForTheLevelBelow) {
    SettingsGame g;
    g.enter_level(1);
    g.tap(names::SettingsButton);
    // The full-screen start control lies under the panel's backdrop (below the card) and
    // its card (beside the title).
    for (glm::vec2 p : {glm::vec2{540.0f, 1530.0f}, glm::vec2{300.0f, 430.0f}}) {
        g.h.tap_canvas(p);
        g.h.run_frames(1);
        EXPECT_FALSE(g.manager().startLevel) << p.x << "," << p.y;
    }
    g.tap(names::SettingsClose);
    g.h.tap_canvas({540.0f, 1250.0f});
    g.h.run_frames(1);
    EXPECT_TRUE(g.manager().startLevel) << "closed, the start control hears the next touch";
}

TEST(SettingsPanel, TheSoundSwitchesAddToTheMuteAndTheLaunchRestoresThem) {
    SettingsGame g;
    g.store().set_int(keys::settings_music, 0);
    // The boot scene at launch, before any level.
    g.h.load(0);
    g.h.run_frames(1);
    EXPECT_TRUE(g.h.engine().audio().category_muted(nf::AudioCategory::music));
    EXPECT_FALSE(g.h.engine().audio().category_muted(nf::AudioCategory::effect));

    g.enter_level(1);
    Probe probe(g.h.engine());
    struct Step {
        const char* what;
        std::string_view tap;  // a button to tap first, if any
        bool music, effect;    // heard after it
    } steps[] = {
        {"music off, effects on", "", false, true},
        {"the mute silences what is left", names::MuteButton, false, false},
        {"unmuted: back to the switches, music still off", names::MuteButton, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (!s.tap.empty()) g.tap(s.tap);
        const auto heard = probe.heard(g.h.engine());
        EXPECT_EQ(heard.music, s.music);
        EXPECT_EQ(heard.effect, s.effect);
    }
    EXPECT_EQ(g.store().get_int(keys::muted, -7), 0) << "the mute keeps its own key";
    EXPECT_EQ(g.store().get_int(keys::settings_music, -7), 0) << "and the mute never wrote the switches'";
}

TEST(MuteButton, IsWithinReachWhileAResultPanelIsUp) {
    struct Case {
        const char* what;
        std::string_view panel;
        std::function<void(canvasmanager&)> decide;
    } cases[] = {
        {"won", names::WinPanel, [](canvasmanager& hud) { hud.Win(0.0f); }},
        {"lost", names::FailPanel, [](canvasmanager& hud) { hud.Fail(0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsGame g;
        g.enter_level(1);
        g.h.tap_canvas({540.0f, 1250.0f});
        g.h.run_frames(1);
        c.decide(g.hud());
        ASSERT_TRUE(g.h.run_until([&] { return g.shown(c.panel); }, 1.0));
        g.tap(names::MuteButton);
        EXPECT_TRUE(g.h.engine().audio().muted()) << "the tap reached the mute, not the panel's backdrop";
        EXPECT_EQ(g.store().get_int(keys::muted, -7), 1);
        g.tap(names::MuteButton);
        EXPECT_FALSE(g.h.engine().audio().muted());
        EXPECT_TRUE(g.shown(c.panel)) << "the panel stays";
    }
}

}  // namespace
}  // namespace game
