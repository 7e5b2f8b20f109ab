// App-open advertisements: shown on the return to the foreground while younger than four
// hours, shown by the loading scene as soon as one is ready, and reloaded a second after
// it ends, which also lets the loading scene go on to the level.

#include <gtest/gtest.h>

#include "ads/showappopen.h"
#include "tests/ads/ads_world.h"

namespace {

using game::testing::AdsWorld;
using nf::ads::AdFormat;
using nf::ads::AdMode;
using nf::ads::OverlayKind;
namespace t = game::ad_texts;

constexpr double hour = 3600.0;

TEST(AppOpen, ReturnToForegroundShowsOnlyAnAdYoungerThanFourHours) {
    struct Case {
        double away;  // seconds in the background (the engine's clock moves on meanwhile)
        bool shown;
    } cases[] = {
        {3.0 * hour, true},            // loaded 3 h ago: shown
        {4.0 * hour - 60.0, true},     // a minute before it expires
        {4.0 * hour + 60.0, false},    // a minute after
        {5.0 * hour, false},           // loaded 5 h ago: expired, nothing shown, nothing loaded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        AdsWorld w;
        w.boot_and_load();
        w.h.load(1);  // playing a level
        ASSERT_TRUE(w.ads().IsAppOpenAdAvailable());

        w.h.engine().set_background(true);
        w.h.run_frames(2);
        w.h.clock().advance(c.away);
        w.h.engine().set_background(false);
        w.h.run_frames(3);

        EXPECT_EQ(w.count("App State is Background"), 1u);
        EXPECT_EQ(w.count("App State is Foreground"), 1u);
        EXPECT_EQ(w.count(t::app_open.opened), c.shown ? 1u : 0u);
        const auto overlay = w.network->overlay();
        EXPECT_EQ(overlay.kind == OverlayKind::full_screen_ad && overlay.format == AdFormat::app_open, c.shown);
        if (!c.shown) {
            EXPECT_FALSE(w.ads().IsAppOpenAdAvailable());
        }

        // Shown or not, nothing loads a new one until one closes.
        w.h.run_for(3.0);
        EXPECT_EQ(w.count(t::app_open.request), 1u);

        if (c.shown) {
            // Closing it in a level: a new one a second later; the loading controller of the
            // launch is long gone, so no scene load follows.
            ASSERT_TRUE(w.network->close_current_ad());
            w.h.run_frames(2);
            EXPECT_EQ(w.count(t::app_open.closed), 1u);
            EXPECT_FALSE(w.h.engine().scenes().load_pending());
            ASSERT_TRUE(w.run_until_logged(t::app_open.request, 1.5, 2));
            EXPECT_EQ(w.h.engine().scenes().active_index(), 1);
        }
    }
}

TEST(AppOpen, LoadingSceneShowsTheFirstAdAndGoesOnToTheLevelWhenItEnds) {
    struct Case {
        const char* name;
        AdMode mode_at_show;
        std::string_view end_line;  // prefix of the ad manager's line for how the ad ended
    } cases[] = {
        {"closed by the player", AdMode::fill, t::app_open.closed},
        // the card never appears: the level must load anyway, not leave the bar stopped
        {"fails to show", AdMode::fail_show, t::app_open.failed_to_show},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w;
        w.boot();
        w.h.load(2);  // the loading scene: levelloader and AppOpenManager
        ASSERT_TRUE(w.h.run_until([&] { return w.ads().app_open() != nullptr; }, 3.0));
        w.network->set_mode(c.mode_at_show);
        const double loaded_at = w.lines_equal(t::app_open.loaded).at(0).game_time;

        ASSERT_TRUE(w.h.run_until([&] { return !w.lines_starting(t::app_open.opened).empty() ||
                                               !w.lines_starting(t::app_open.failed_to_show).empty(); },
                                  2.0));
        // AppOpenManager waited 0.2 s after the ad became available before showing it.
        const auto shown = w.lines_starting(c.mode_at_show == AdMode::fill ? t::app_open.opened : t::app_open.failed_to_show);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_GE(shown[0].game_time - loaded_at, 0.2 - 1e-6);
        if (c.mode_at_show == AdMode::fill) {
            // The level waits while the card is up.
            w.h.run_for(1.0);
            EXPECT_EQ(w.h.engine().scenes().active_index(), 2);
            ASSERT_TRUE(w.network->close_current_ad());
        }
        ASSERT_TRUE(w.h.run_until([&] { return w.h.engine().scenes().active_index() == 1; }, 1.0));
        const auto ended = w.lines_starting(c.end_line);
        ASSERT_EQ(ended.size(), 1u);

        // The replacement is requested one second of game time after the end.
        ASSERT_TRUE(w.run_until_logged(t::app_open.request, 2.0, 2));
        const double gap = w.lines_equal(t::app_open.request).at(1).game_time - ended[0].game_time;
        EXPECT_GE(gap, 1.0 - 1e-6);
        EXPECT_LT(gap, 1.0 + w.h.frame_time() + 1e-6);
    }
}

TEST(AppOpen, LoadingSceneWaitsForAnAdManagerThatHasNoAd) {
    // Nothing fills: AppOpenManager keeps waiting and shows nothing; the loading scene's
    // own 10-second bar is what takes the player on.
    AdsWorld w(AdMode::nofill);
    w.boot();
    w.h.load(2);
    w.h.run_for(5.0);
    EXPECT_EQ(w.count(t::app_open.opened), 0u);
    EXPECT_EQ(w.network->overlay().kind, OverlayKind::none);
    EXPECT_EQ(w.h.engine().scenes().active_index(), 2);
}

TEST(ShowAppOpen, PutsTheTimeScaleBackToOne) {
    nf::Harness h;
    h.engine().time().time_scale = 0.0;
    h.engine().create_object("Scene")->add_component<game::showappopen>();
    h.run_frames(1);
    EXPECT_DOUBLE_EQ(h.engine().time().time_scale, 1.0);
}

}  // namespace
