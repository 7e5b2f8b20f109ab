// The loading scene with the real ad manager: the level opens either when the bar ends
// (no app-open advertisement in time) or when the player closes the app-open
// advertisement that became ready first. Never both.

#include "tests/shell/shell_test_support.h"

#include "ads/advertisements.h"
#include "ads/app_open_manager.h"
#include "engine/store/sqlite_store.h"
#include "shell/keys.h"
#include "shell/levelloader.h"
#include "shell/ui_names.h"

namespace game {
namespace {

using testing::ShellGame;

struct LoadingGame : ShellGame {
    explicit LoadingGame(nf::ads::AdMode mode, nf::HarnessOptions options = {}) : ShellGame(std::move(options)) {
        use_ads(mode);
        register_levels({1, 2});
    }
    // Boot until the loading scene runs.
    void to_loading_scene() {
        h.load(0);
        ASSERT_TRUE(h.run_until([&] { return h.engine().scenes().active_name() == "Menu"; }, 3.0))
            << ::testing::PrintToString(h.log().captured_texts());
        loading_started = h.engine().time().time;
    }
    std::size_t level_loads() { return h.log().count("Scene loaded: TestLevel1 (1)"); }
    std::string caption() { return find_any(ui_names::LoadingCaption)->get_component<nf::UiText>()->text; }
    double loading_started = 0.0;
};

TEST(LoadingPaths, AppOpenReadyFirstWaitsForItsClose) {
    LoadingGame g(nf::ads::AdMode::fill);
    g.to_loading_scene();
    // Fill mode: the app-open ad loads within about two seconds of boot and is shown.
    ASSERT_TRUE(g.h.run_until([&] { return g.network->overlay().covers_game(); }, 5.0));
    EXPECT_EQ(g.network->overlay().format, nf::ads::AdFormat::app_open);
    EXPECT_EQ(g.caption(), "CREATING...");
    EXPECT_FALSE(g.shown(ui_names::LoadingSlider));
    EXPECT_EQ(g.find_any(ui_names::LoadingBar)->transform().local_position(), glm::vec3(529.0f, 0.0f, 0.0f));
    // Well past the bar's 10 s: its completion was dropped, the level waits for the close.
    g.h.run_for(12.0);
    EXPECT_EQ(g.h.engine().scenes().active_name(), "Menu");
    EXPECT_EQ(g.level_loads(), 0u);
    ASSERT_TRUE(g.network->close_current_ad());
    ASSERT_TRUE(g.h.run_until([&] { return g.h.engine().scenes().active_index() == 1; }, 1.0));
    EXPECT_FALSE(g.h.log().contains("The app-open advertisement was ready but did not come on screen; loading the level"));
    // The replacement app-open ad loads and shows on a later foreground; the old
    // controller's call does nothing then.
    g.h.run_for(3.0);
    g.h.engine().set_background(true);
    g.h.run_frames(2);
    g.h.engine().set_background(false);
    g.h.run_for(1.0);
    if (g.network->overlay().covers_game()) g.network->close_current_ad();
    g.h.run_for(1.0);
    EXPECT_EQ(g.h.engine().scenes().active_index(), 1);
    EXPECT_EQ(g.level_loads(), 1u) << "one load only";
}

TEST(LoadingPaths, NoAppOpenAdTakesTheTenSecondPath) {
    LoadingGame g(nf::ads::AdMode::nofill);
    g.to_loading_scene();
    ASSERT_TRUE(g.h.run_until([&] { return g.h.engine().scenes().active_index() == 1; }, 11.0));
    EXPECT_NEAR(g.h.engine().time().time - g.loading_started, 10.0, 0.1);
    EXPECT_FALSE(g.network->overlay().covers_game());
    g.h.run_for(5.0);
    EXPECT_EQ(g.level_loads(), 1u);
}

TEST(LoadingPaths, AdReadyLateInTheBarStopsItThere) {
    // Slow mode: the app-open ad needs 6-9 s, so it becomes ready while the bar is most of
    // the way along. The bar jumps to full at that moment and the level waits for the close.
    LoadingGame g(nf::ads::AdMode::slow);
    g.to_loading_scene();
    nf::GameObject* bar = g.find_any(ui_names::LoadingBar);
    float last_x = 0.0f;
    ASSERT_TRUE(g.h.run_until(
        [&] {
            if (Advertisements::Instance->IsAppOpenAdAvailable()) return true;
            last_x = bar->transform().local_position().x;
            return false;
        },
        11.0));
    EXPECT_GT(g.h.engine().time().time - g.loading_started, 4.0);
    EXPECT_GT(last_x, 150.0f) << "the bar had run a good part of its way";
    EXPECT_LT(last_x, 264.0f);
    g.h.run_frames(1);
    EXPECT_EQ(bar->transform().local_position(), glm::vec3(529.0f, 0.0f, 0.0f));
    EXPECT_EQ(g.caption(), "CREATING...");
    g.h.run_for(6.0);
    EXPECT_EQ(g.level_loads(), 0u) << "the bar's own completion was dropped";
    ASSERT_TRUE(g.network->close_current_ad());
    ASSERT_TRUE(g.h.run_until([&] { return g.h.engine().scenes().active_index() == 1; }, 1.0));
    EXPECT_EQ(g.level_loads(), 1u);
}

TEST(LoadingPaths, AdThatFailsToShowDoesNotStrandThePlayer) {
    // fail-show: the app-open ad loads (bar stops, "CREATING...") but its show fails; the
    // ad manager then continues the loading scene itself.
    LoadingGame g(nf::ads::AdMode::fail_show);
    g.to_loading_scene();
    ASSERT_TRUE(g.h.run_until([&] { return g.caption() == "CREATING..."; }, 5.0));
    ASSERT_TRUE(g.h.run_until([&] { return g.h.engine().scenes().active_index() == 1; }, 5.0));
    g.h.run_for(4.0);
    EXPECT_EQ(g.level_loads(), 1u);
}

TEST(LoadingPaths, ReadyAdThatNeverComesOnScreenStillLeadsToTheLevel) {
    // The ad is ready, but nothing shows it (here: the scene's shower is gone). After 3 s
    // with nothing on screen the loading scene goes on by itself.
    LoadingGame g(nf::ads::AdMode::fill);
    g.to_loading_scene();
    g.h.engine().destroy(g.find_any("Loader")->get_component<AppOpenManager>());
    ASSERT_TRUE(g.h.run_until([&] { return g.caption() == "CREATING..."; }, 5.0));
    const double ready = g.h.engine().time().time;
    ASSERT_TRUE(g.h.run_until([&] { return g.h.engine().scenes().active_index() == 1; }, 5.0));
    EXPECT_NEAR(g.h.engine().time().time - ready, 3.0, 0.1);
    EXPECT_TRUE(g.h.log().contains("The app-open advertisement was ready but did not come on screen; loading the level"));
    EXPECT_EQ(g.level_loads(), 1u);
}

TEST(LoadingPaths, LevelHudReachesTheAdManager) {
    LoadingGame g(nf::ads::AdMode::fill);
    g.to_loading_scene();
    ASSERT_TRUE(g.h.run_until([&] { return g.network->overlay().covers_game(); }, 5.0));
    g.network->close_current_ad();
    ASSERT_TRUE(g.h.run_until([&] { return g.h.engine().scenes().active_index() == 1; }, 1.0));
    g.h.run_frames(1);
    // The level start asked for a banner.
    EXPECT_TRUE(g.h.log().contains("Requesting Banner ad."));
    ASSERT_TRUE(g.h.run_until([&] { return Advertisements::Instance->interstitial() != nullptr; }, 5.0));
    // Next: the interstitial is shown and the level waits for its close.
    g.hud().Win(0.0f);
    g.h.run_frames(2);
    ASSERT_TRUE(g.h.tap_button(ui_names::NextButton));
    EXPECT_TRUE(Advertisements::Instance->isInterstitalOpen);
    g.h.run_for(2.0);
    EXPECT_EQ(g.h.engine().scenes().active_index(), 1);
    EXPECT_EQ(g.store().get_int(keys::level, -7), 2) << "saved with the press, while the interstitial is up";
    // The player closes it: the next level loads.
    ASSERT_TRUE(g.h.run_until([&] { return g.network->overlay().covers_game(); }, 2.0));
    g.network->close_current_ad();
    ASSERT_TRUE(g.h.run_until([&] { return g.h.engine().scenes().active_index() == 2; }, 1.0));
    EXPECT_EQ(g.store().get_int(keys::level, -7), 2);
    EXPECT_EQ(g.store().get_int(keys::cash, -7), 150);
}

TEST(LoadingPaths, AWinIsOnDiskAsNextIsPressedAndPaidOnceWhenTheInterstitialCloses) {
    const auto folder = testing::fresh_temp_dir("next_during_ad");
    const auto file = folder / "prefs.sqlite3";
    nf::Log quiet(false);
    // What a fresh launch would find in the store file now: the game is killed here.
    auto on_disk = [&](std::string_view key) { return nf::SqliteStore::open_read_only(file, quiet)->get_int(key, -7); };
    {
        nf::HarnessOptions o;
        o.store = nf::SqliteStore::open(file, quiet);
        LoadingGame g(nf::ads::AdMode::fill, std::move(o));
        g.to_loading_scene();
        ASSERT_TRUE(g.h.run_until([&] { return g.network->overlay().covers_game(); }, 5.0));
        g.network->close_current_ad();
        ASSERT_TRUE(g.h.run_until([&] { return g.h.engine().scenes().active_index() == 1; }, 1.0));
        ASSERT_TRUE(g.h.run_until([&] { return Advertisements::Instance->interstitial() != nullptr; }, 5.0));
        g.hud().Win(0.0f);
        g.h.run_frames(2);
        ASSERT_TRUE(g.h.tap_button(ui_names::NextButton));
        // The frame of the press has reached its save point; the interstitial is up.
        ASSERT_TRUE(g.h.run_until([&] { return g.network->overlay().covers_game(); }, 2.0));
        EXPECT_EQ(g.h.engine().scenes().active_index(), 1);
        EXPECT_EQ(on_disk(keys::levelshow), 2);
        EXPECT_EQ(on_disk(keys::level), 2);
        EXPECT_EQ(on_disk(keys::cash), 150);
        // The advertisement closes: the next level loads, nothing is paid or stepped again.
        g.network->close_current_ad();
        ASSERT_TRUE(g.h.run_until([&] { return g.h.engine().scenes().active_index() == 2; }, 1.0));
        g.h.run_frames(2);
        EXPECT_EQ(g.hud().cashText->text, "150");
        EXPECT_EQ(g.hud().levelText->text, "LEVEL 2");
        EXPECT_EQ(on_disk(keys::levelshow), 2);
        EXPECT_EQ(on_disk(keys::level), 2);
        EXPECT_EQ(on_disk(keys::cash), 150);
        g.h.engine().shutdown();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace game
