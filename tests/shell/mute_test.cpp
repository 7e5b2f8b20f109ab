// The mute control: one tap silences the whole mix, the state survives a restart.

#include "tests/shell/shell_test_support.h"

#include "engine/audio/audio.h"
#include "engine/store/sqlite_store.h"
#include "shell/keys.h"
#include "shell/mute.h"
#include "shell/ui_names.h"

namespace game {
namespace {

using testing::ShellGame;

std::unique_ptr<nf::KeyValueStore> open_store(const std::filesystem::path& file, nf::Log& log) {
    return nf::SqliteStore::open(file, log);
}

TEST(Mute, SurvivesARestart) {
    auto dir = testing::fresh_temp_dir("mute");
    nf::Log quiet(false);
    {
        nf::HarnessOptions o;
        // Both launches open the same path, and the block's end destroys this game and its store
        // before the second launch opens the file. The mute state can therefore only cross over
        // through what was stored on disk.
        o.store = open_store(dir / "prefs.sqlite3", quiet);
        ShellGame g(std::move(o));
        g.register_levels();
        g.enter_level(1);
        EXPECT_FALSE(g.h.engine().audio().muted());
        ASSERT_TRUE(g.h.tap_button(ui_names::MuteButton));
        EXPECT_TRUE(g.h.engine().audio().muted());
        // -7 is the fallback for a missing key, so a tap that silenced the mix but stored nothing
        // fails here.
        EXPECT_EQ(g.store().get_int(keys::muted, -7), 1);
        g.h.run_frames(1);
        EXPECT_EQ(g.find_any("MuteIcon")->get_component<nf::UiImage>()->icon, "sound_off");
        g.h.engine().shutdown();
    }
    {
        nf::HarnessOptions o;
        o.store = open_store(dir / "prefs.sqlite3", quiet);
        ShellGame g(std::move(o));
        g.register_levels();
        // This rules out a mute left over from the first launch: the one seen after the boot
        // scene's frame must come from the stored 1.
        EXPECT_FALSE(g.h.engine().audio().muted()) << "a new engine starts unmuted";
        g.h.load(0);
        g.h.run_frames(1);  // the boot scene starts
        EXPECT_TRUE(g.h.engine().audio().muted());
        // The loading scene's button shows the state and unmutes.
        g.h.run_for(1.1);
        ASSERT_EQ(g.h.engine().scenes().active_name(), "Menu");
        g.h.run_frames(1);
        EXPECT_EQ(g.find_any("MuteIcon")->get_component<nf::UiImage>()->icon, "sound_off");
        ASSERT_TRUE(g.h.tap_button(ui_names::MuteButton));
        EXPECT_FALSE(g.h.engine().audio().muted());
        // Unmuting has to write an explicit 0; a removed key would read back as -7.
        EXPECT_EQ(g.store().get_int(keys::muted, -7), 0);
        g.h.engine().shutdown();
    }
    std::filesystem::remove_all(dir);
}

TEST(Mute, MutedSourcesStillPlayButTheMixIsSilent) {
    nf::Harness h;
    // A constant 0.5 has no zero samples of its own, so zeros in the mixed block can only come
    // from muting.
    auto clip = std::make_shared<nf::AudioClip>("beep", std::vector<float>(4410, 0.5f));
    auto* source = h.engine().create_object("Music")->add_component<nf::AudioSource>();
    source->clip = clip;
    source->loop = true;

    struct Case {
        bool muted;
        bool silent;  // the mixed block is all zero
    } cases[] = {
        {false, false},  // heard
        {true, true},    // muted: played, not heard
    };
    for (const Case& c : cases) {
        // The toggle flips whatever state is current, so it runs only on a mismatch: not for the
        // first row, once for the second.
        if (h.engine().audio().muted() != c.muted) toggle_mute(h.engine());
        h.engine().audio().clear_records();
        source->play();
        EXPECT_TRUE(source->is_playing());
        // Prefilled with ones so that silence must be written by the mix; a block left untouched
        // would count as heard.
        std::vector<float> block(512, 1.0f);
        h.engine().audio().mix(block.data(), static_cast<int>(block.size()));
        const bool silent = std::all_of(block.begin(), block.end(), [](float s) { return s == 0.0f; });
        EXPECT_EQ(silent, c.silent) << "muted " << c.muted;
        auto records = h.engine().audio().records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].kind, nf::AudioRecord::Kind::play);
        EXPECT_EQ(records[0].source, "Music");
        EXPECT_EQ(records[0].muted, c.muted);
        // Without the stop, the next row's is_playing check could pass on this row's looping
        // playback.
        source->stop();
    }
}

}  // namespace
}  // namespace game
