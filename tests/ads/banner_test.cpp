// The banner: growing retry delays after failed loads, showing a loaded banner again
// without a new request, and a fresh request once the old one is gone.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "tests/ads/ads_world.h"

namespace {

using game::testing::AdsWorld;
using nf::ads::AdMode;
namespace t = game::ad_texts;

TEST(Banner, RetriesAfterDoublingDelaysCappedAtSixtyFourSeconds) {
    AdsWorld w(AdMode::nofill);
    w.boot();
    w.ads().ShowBanner();

    // Nine requests: the first, then one retry after each of eight failures.
    ASSERT_TRUE(w.run_until_logged(t::banner.request, 320.0, 9));
    const auto failures = w.lines_starting(t::banner.load_error);
    const auto requests = w.lines_equal(t::banner.request);
    ASSERT_GE(failures.size(), 8u);
    ASSERT_EQ(requests.size(), 9u);

    const double frame = w.h.frame_time();
    struct Case {
        int failure;   // 1-based: the n-th failed load
        double delay;  // seconds of game time until the next request
    } cases[] = {
        {1, 2.0},   // 2^1
        {2, 4.0},   // 2^2
        {3, 8.0},
        {4, 16.0},
        {5, 32.0},
        {6, 64.0},  // 2^6, the cap
        {7, 64.0},  // capped
        {8, 64.0},  // capped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        const double failed_at = failures[c.failure - 1].game_time;
        const double retried_at = requests[c.failure].game_time;
        // The timed call runs in the first frame whose time reaches its due time.
        EXPECT_GE(retried_at - failed_at, c.delay - 1e-6);
        EXPECT_LT(retried_at - failed_at, c.delay + frame + 1e-6);
    }
    EXPECT_EQ(w.ads().banner_retry_attempt(), static_cast<int>(failures.size()));
    EXPECT_FALSE(w.ads().banner_showing());
}

TEST(Banner, LoadedBannerIsShownAgainWithoutANewRequest) {
    AdsWorld w;
    w.boot();
    w.ads().ShowBanner();
    ASSERT_TRUE(w.h.run_until([&] { return w.ads().banner_showing(); }, 3.0));
    const int first_view = w.ads().banner_view()->id();
    EXPECT_TRUE(w.network->overlay().banner_visible);

    // The level-start call of the next scene finds the banner loaded.
    w.ads().ShowBanner();
    w.h.run_for(3.0);
    EXPECT_EQ(w.count(t::banner.request), 1u);
    EXPECT_EQ(w.ads().banner_view()->id(), first_view);
    EXPECT_TRUE(w.network->overlay().banner_visible);
}

TEST(Banner, NoLongerShowingBannerIsReplacedByANewRequest) {
    struct Case {
        const char* name;
        void (*end_banner)(AdsWorld&);  // how the loaded banner stops counting as showing
    } cases[] = {
        // the player opened its landing page and closed it
        {"closed", [](AdsWorld& w) {
             ASSERT_TRUE(w.network->click_banner());
             w.h.run_frames(2);
             ASSERT_TRUE(w.network->close_current_ad());
             w.h.run_frames(2);
         }},
        // the game destroyed the view; it must not go on "showing" a dead view
        {"destroyed", [](AdsWorld& w) { w.ads().DestroyBannerAd(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w;
        w.boot();
        w.ads().ShowBanner();
        ASSERT_TRUE(w.h.run_until([&] { return w.ads().banner_showing(); }, 3.0));
        const int old_view = w.ads().banner_view()->id();

        ASSERT_NO_FATAL_FAILURE(c.end_banner(w));
        EXPECT_FALSE(w.ads().banner_showing());

        w.ads().ShowBanner();
        EXPECT_EQ(w.count(t::banner.request), 2u);
        EXPECT_NE(w.ads().banner_view()->id(), old_view);
        // The old view was taken down before the new one was made (the network's own line).
        EXPECT_TRUE(w.h.log().contains(fmt::format("[ads] banner#{} destroyed", old_view)));
        ASSERT_TRUE(w.h.run_until([&] { return w.ads().banner_showing(); }, 3.0));
        EXPECT_TRUE(w.network->overlay().banner_visible);
    }
}

TEST(Banner, PendingRetryStillRunsAfterALaterShowBanner) {
    AdsWorld w(AdMode::nofill);
    w.boot();
    w.ads().ShowBanner();
    ASSERT_TRUE(w.h.run_until([&] { return w.ads().banner_retry_attempt() == 1; }, 3.0));
    // A level start asks again before the 2-s retry: both requests go out.
    w.network->set_mode(AdMode::fill);
    w.ads().ShowBanner();
    EXPECT_EQ(w.count(t::banner.request), 2u);
    w.h.run_for(2.1);
    EXPECT_EQ(w.count(t::banner.request), 3u);
    EXPECT_FALSE(w.ads().is_invoking(t::call_manually_load_banner));  // that load filled: no retry left
}

}  // namespace
