// The ad manager's life: set-up at boot (request configuration, initialisation, the three
// first loads on the next frame), one manager for the whole run whatever scenes load, and
// every network callback reaching game state only on the main loop.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ads/ad_wiring.h"
#include "tests/ads/ads_world.h"

namespace {

using game::Advertisements;
using game::testing::AdsWorld;
using nf::ads::AdMode;
namespace t = game::ad_texts;

TEST(AdManagerBoot, ConfiguresTheNetworkBeforeInitialising) {
    AdsWorld w;
    w.boot();
    const auto config = w.network->request_configuration();
    EXPECT_EQ(config.child_directed, nf::ads::ChildDirectedTag::unspecified);
    ASSERT_EQ(config.test_device_ids.size(), 2u);
    EXPECT_EQ(config.test_device_ids[0], "SIMULATOR");
    EXPECT_EQ(config.test_device_ids[1], t::test_device_development);
    EXPECT_TRUE(w.network->pause_on_background());
    EXPECT_TRUE(w.network->is_initialized());
    // The configuration line comes before the initialisation request.
    auto all = w.lines();
    auto at = [&](std::string_view prefix) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].text.starts_with(prefix)) return i;
        return all.size();
    };
    EXPECT_LT(at("[ads] request configuration"), at("[ads] initialize requested"));
}

TEST(AdManagerBoot, InitialisationThenTheThreeFullScreenRequestsOnTheNextFrame) {
    AdsWorld w;
    w.h.load(0);
    ASSERT_TRUE(w.run_until_logged(t::initialization_complete, 2.0));
    // In the frame that handled the initialisation nothing was requested yet.
    EXPECT_EQ(w.count(t::interstitial.request), 0u);
    EXPECT_EQ(w.count(t::rewarded.request), 0u);
    EXPECT_EQ(w.count(t::app_open.request), 0u);

    w.h.run_frames(1);
    const auto done = w.index_of(t::initialization_complete);
    const auto inters = w.index_of(t::interstitial.request);
    const auto rewarded = w.index_of(t::rewarded.request);
    const auto app_open = w.index_of(t::app_open.request);
    ASSERT_TRUE(done && inters && rewarded && app_open);
    EXPECT_LT(*done, *inters);
    EXPECT_LT(*inters, *rewarded);
    EXPECT_LT(*rewarded, *app_open);
    // No banner and no rewarded interstitial at boot.
    EXPECT_EQ(w.count(t::banner.request), 0u);
    EXPECT_EQ(w.count(t::rewarded_interstitial.request), 0u);
}

TEST(AdManagerBoot, TestModeUsesTheSampleUnitsAndEveryRequestCarriesTheKeyword) {
    struct Case {
        const char* name;
        bool is_test;
        std::string expected_inters_unit;
    } cases[] = {
        {"test build", true, std::string(nf::ads::sample_units::interstitial)},  // units overwritten
        {"shipped build", false, "ninefold/prod/interstitial"},                  // the scene's units kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w;
        w.configure = [&](Advertisements& a) {
            a.is_test = c.is_test;
            a.adUnitBanner = "ninefold/prod/banner";
            a.adUnitInters = "ninefold/prod/interstitial";
            a.adUnitReward = "ninefold/prod/rewarded";
            a.adUnitAppOpen = "ninefold/prod/app-open";
        };
        w.boot_and_load();
        EXPECT_EQ(w.ads().adUnitInters, c.expected_inters_unit);
        EXPECT_EQ(w.ads().interstitial()->unit(), c.expected_inters_unit);
        EXPECT_EQ(w.ads().adUnitBanner == std::string(nf::ads::sample_units::banner), c.is_test);
        EXPECT_EQ(w.ads().adUnitReward == std::string(nf::ads::sample_units::rewarded), c.is_test);
        EXPECT_EQ(w.ads().adUnitAppOpen == std::string(nf::ads::sample_units::app_open), c.is_test);
        // The rewarded interstitial has no unit field: always the sample one.
        w.ads().RequestAndLoadRewardedInterstitialAd();
        ASSERT_TRUE(w.h.run_until([&] { return w.ads().rewarded_interstitial() != nullptr; }, 3.0));
        EXPECT_EQ(w.ads().rewarded_interstitial()->unit(), nf::ads::sample_units::rewarded_interstitial);

        // The network logs each request's keywords; all four so far carried exactly ours.
        std::size_t with_keyword = 0;
        for (auto& l : w.lines())
            if (l.text.find("load requested") != std::string::npos && l.text.starts_with("[ads] ")) {
                EXPECT_NE(l.text.find("keywords=[morvek_3d_localads]"), std::string::npos) << l.text;
                ++with_keyword;
            }
        EXPECT_EQ(with_keyword, 4u);
    }
}

TEST(AdManagerLifetime, SurvivesEverySceneLoadAndIsNeverCreatedTwice) {
    AdsWorld w;
    w.boot();
    Advertisements* first = &w.ads();
    // Level, boot scene again, loading scene, level: one manager throughout.
    for (int scene : {1, 0, 2, 1, 0}) {
        SCOPED_TRACE(scene);
        w.h.load(scene);
        w.h.run_frames(2);
        EXPECT_EQ(Advertisements::Instance.get(), first);
        EXPECT_EQ(w.h.engine().find_components<Advertisements>(true).size(), 1u);
    }
    EXPECT_EQ(w.count(t::initialization_complete), 1u);
    EXPECT_EQ(w.count("[ads] initialize requested"), 1u);
    EXPECT_EQ(w.count(t::interstitial.request), 1u);
    // ensure() hands back the live manager.
    EXPECT_EQ(Advertisements::ensure(w.h.engine()), first);
}

TEST(AdManagerLifetime, ASecondManagerMadeByHandRemovesItself) {
    AdsWorld w;
    w.boot();
    Advertisements* first = &w.ads();
    w.h.engine().create_object("Stray")->add_component<Advertisements>();
    w.h.run_frames(3);
    EXPECT_EQ(Advertisements::Instance.get(), first);
    EXPECT_EQ(w.h.engine().find_components<Advertisements>(true).size(), 1u);
    EXPECT_EQ(w.count("[ads] initialize requested"), 1u);
    EXPECT_FALSE(w.h.engine().find("Stray") == nullptr);  // only the component goes
}

TEST(AdManagerThreads, WorkerCallbackReachesGameStateOnlyOnTheMainLoop) {
    AdsWorld w;
    w.boot_and_load();
    w.ads().ShowInterstitialAd();
    w.h.run_frames(3);
    ASSERT_TRUE(w.ads().isInterstitalOpen);

    // Watch the frame in which the network raises "closed": right after the worker raised
    // it, before the dispatcher ran, nothing of the game may have moved.
    std::thread::id handler_thread;
    w.h.log().add_listener([&](nf::LogLevel, std::string_view text) {
        if (text == t::interstitial.closed) handler_thread = std::this_thread::get_id();
    });
    const int id = w.ads().interstitial()->id();
    const std::string raised_line = fmt::format("[ads] interstitial#{} closed", id);
    std::optional<std::thread::id> raised_on;
    bool checked = false;
    w.between_pump_and_drain = [&] {
        if (checked || !w.h.log().contains(raised_line)) return;
        checked = true;
        for (auto& l : w.lines())
            if (l.text == raised_line) raised_on = l.thread;
        EXPECT_TRUE(w.ads().isInterstitalOpen);                 // not yet lowered
        EXPECT_EQ(w.count(t::interstitial.closed), 0u);         // not yet handled
        EXPECT_EQ(w.count(t::interstitial.request), 1u);        // no reload yet
        EXPECT_GT(w.h.engine().dispatcher().pending(), 0u);     // waiting for the main loop
    };
    ASSERT_TRUE(w.network->close_current_ad());
    w.h.run_frames(1);

    ASSERT_TRUE(checked);
    ASSERT_TRUE(raised_on.has_value());
    EXPECT_EQ(*raised_on, w.network->worker_thread_id());  // the SDK raised it on its worker
    EXPECT_NE(*raised_on, w.main_thread);
    EXPECT_EQ(handler_thread, w.main_thread);               // the handler ran on the main loop
    EXPECT_FALSE(w.ads().isInterstitalOpen);
    EXPECT_EQ(w.count(t::interstitial.request), 2u);
}

TEST(AdManagerThreads, EventsAfterTheEngineShutDownAreDropped) {
    AdsWorld w;
    w.boot();
    w.ads().ShowBanner();  // its answer is due in 0.5-1.5 s
    w.h.engine().shutdown();
    ASSERT_EQ(Advertisements::Instance.get(), nullptr);
    w.h.clock().advance(2.0);
    w.network->pump();  // raises the banner's answer on the worker
    EXPECT_EQ(w.h.engine().dispatcher().pending(), 0u);
    EXPECT_EQ(w.count(t::banner.loaded), 0u);
}

TEST(AdManagerWiring, AttachPumpsTheNetworkAndFeedsTheAppState) {
    nf::Harness h;
    nf::ads::AdNetwork network(h.engine().clock(), h.log(), AdMode::fill, 3);
    game::attach_ad_network(h.engine(), network);
    int raised = 0;
    network.app_state_changed.connect([&](nf::ads::AppState) { ++raised; });
    h.engine().set_background(true);
    EXPECT_EQ(network.app_state(), nf::ads::AppState::background);
    h.run_frames(1);  // the before-frame hook pumped the change out
    EXPECT_EQ(raised, 1);
    h.engine().set_background(false);
    h.run_frames(1);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(network.app_state(), nf::ads::AppState::foreground);
    h.engine().shutdown();
}

TEST(AdManagerWiring, RunWithoutANetworkLoadsNothingAndSaysNotReady) {
    nf::Harness h;
    game::set_services({});
    h.engine().scenes().add_scene("Boot", [](nf::Engine& e) { Advertisements::ensure(e); });
    h.load(0);
    h.run_frames(2);
    auto& ads = *Advertisements::Instance;
    ads.ShowBanner();
    ads.ShowInterstitialAd();
    ads.ShowRewardedAd();
    EXPECT_FALSE(ads.IsAppOpenAdAvailable());
    EXPECT_EQ(h.log().count(t::banner.request), 1u);
    EXPECT_EQ(h.log().count(t::interstitial_not_ready), 1u);
    EXPECT_EQ(h.log().count(t::rewarded_not_ready), 1u);
    EXPECT_FALSE(ads.isInterstitalOpen);
}

}  // namespace
