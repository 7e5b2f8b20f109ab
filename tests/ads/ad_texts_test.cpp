// Every fixed line of the ad manager: pinned to its exact spelling and, where the network
// can cause it, seen in the log as an information line written on the main loop after a
// run that provokes every event of every format.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <string_view>

#include "tests/ads/ads_world.h"

namespace game {

// Load answers the local network never gives (neither an ad nor an error).
struct AdvertisementsProbe {
    static void answer_nothing(Advertisements& a) {
        a.on_interstitial_loaded(nullptr, std::nullopt);
        a.on_rewarded_loaded(nullptr, std::nullopt);
        a.on_rewarded_interstitial_loaded(nullptr, std::nullopt);
        a.on_app_open_loaded(nullptr, std::nullopt);
    }
};

}  // namespace game

namespace {

using game::testing::AdsWorld;
using game::testing::LoggedLine;
using nf::ads::AdMode;
namespace t = game::ad_texts;

// Closes whatever card is up and lets its events reach the main loop.
void close_card(AdsWorld& w) {
    ASSERT_TRUE(w.network->close_current_ad());
    w.h.run_frames(3);
}

// A run in fill mode that makes every format go through load, show, click, paid, close,
// failed show and failed load, plus the inspector and both application states.
void provoke_everything(AdsWorld& w) {
    w.boot_and_load();
    auto& ads = w.ads();
    ads.RequestAndLoadRewardedInterstitialAd();
    ASSERT_TRUE(w.h.run_until([&] { return ads.rewarded_interstitial() != nullptr; }, 3.0));

    // Banner: loaded with its impression and revenue, then a click opens and closes its page.
    ads.ShowBanner();
    ASSERT_TRUE(w.h.run_until([&] { return ads.banner_showing(); }, 3.0));
    w.h.run_frames(2);
    ASSERT_TRUE(w.network->click_banner());
    w.h.run_frames(3);
    close_card(w);

    // Each full-screen card: shown, tapped, closed (the rewarded kinds after their countdown).
    ads.ShowInterstitialAd();
    w.h.run_frames(3);
    ASSERT_TRUE(w.network->click_current_ad());
    w.h.run_frames(2);
    close_card(w);

    ads.ShowRewardedAd();
    w.h.run_for(nf::ads::AdNetwork::rewarded_seconds + 0.5);
    ASSERT_TRUE(w.network->click_current_ad());
    w.h.run_frames(2);
    close_card(w);

    ads.ShowRewardedInterstitialAd();
    w.h.run_for(nf::ads::AdNetwork::rewarded_seconds + 0.5);
    ASSERT_TRUE(w.network->click_current_ad());
    w.h.run_frames(2);
    close_card(w);

    ads.ShowAppOpenAd();
    w.h.run_frames(3);
    ASSERT_TRUE(w.network->click_current_ad());
    w.h.run_frames(2);
    close_card(w);

    // The inspector, opened and closed fine.
    ads.OpenAdInspector();
    w.h.run_frames(20);
    close_card(w);

    // Background and back: the return shows the reloaded app-open ad, which we close.
    ASSERT_TRUE(w.h.run_until([&] { return ads.IsAppOpenAdAvailable(); }, 5.0));
    w.h.engine().set_background(true);
    w.h.run_frames(3);
    w.h.engine().set_background(false);
    w.h.run_frames(3);
    close_card(w);

    // Every show fails once the network refuses to present.
    ASSERT_TRUE(w.h.run_until(
        [&] { return ads.interstitial()->can_show() && ads.rewarded()->can_show() && ads.IsAppOpenAdAvailable(); }, 5.0));
    w.network->set_mode(AdMode::fail_show);
    ads.ShowInterstitialAd();
    ads.ShowRewardedAd();
    ads.ShowRewardedInterstitialAd();  // already shown above: refused as well
    ads.ShowAppOpenAd();
    w.h.run_for(2.0);  // the replacements land

    // Every load fails without fill.
    w.network->set_mode(AdMode::nofill);
    ads.RequestBannerAd();
    ads.RequestAndLoadInterstitialAd();
    ads.ShowInterstitialAd();  // the held one was destroyed by the reload
    ads.RequestAndLoadRewardedAd();
    ads.RequestAndLoadRewardedInterstitialAd();
    ads.RequestAndLoadAppOpenAd();
    w.h.run_for(2.0);

    game::AdvertisementsProbe::answer_nothing(ads);
}

// A run in which nothing ever fills and the inspector is asked for before initialisation.
void provoke_nothing_ready(AdsWorld& w) {
    w.h.load(0);
    w.ads().OpenAdInspector();
    w.h.run_frames(3);
    ASSERT_TRUE(w.run_until_logged(t::initialization_complete, 2.0));
    w.h.run_for(2.0);
    w.ads().ShowRewardedAd();
    w.ads().ShowRewardedInterstitialAd();
}

enum class Check {
    exact,         // a line equal to the text
    with_message,  // a line of the text followed by the error's message
    paid,          // the paid line: "<text> (currency: XYZ, value: N", no closing parenthesis
    amount,        // the text followed by the reward amount of the network ("1")
    never,         // the format has no such event: the text is empty
};

enum class World { full, nothing_ready };

bool seen(const std::vector<LoggedLine>& lines, std::string_view text, Check check, std::thread::id main,
          std::string& why) {
    const std::regex paid_line("^" + std::string(text) + R"( \(currency: [A-Z]{3}, value: -?[0-9]+$)");
    for (auto& l : lines) {
        bool match = false;
        switch (check) {
            case Check::exact: match = l.text == text; break;
            case Check::with_message: match = l.text.size() > text.size() && l.text.starts_with(text); break;
            case Check::paid: match = l.text.starts_with(text) && std::regex_match(l.text, paid_line); break;
            case Check::amount: match = l.text == std::string(text) + "1"; break;
            case Check::never: return false;
        }
        if (!match) continue;
        if (l.thread != main) {
            why = "written off the main loop: " + l.text;
            return false;
        }
        return true;
    }
    why = "never logged";
    return false;
}

TEST(AdTexts, EveryLineKeepsItsSpellingAndIsWrittenOnTheMainLoop) {
    // One world at a time: the ad manager and the service table are the run's singletons.
    std::vector<LoggedLine> full_lines, empty_lines;
    {
        AdsWorld full(AdMode::fill);
        ASSERT_NO_FATAL_FAILURE(provoke_everything(full));
        full_lines = full.lines();
    }
    {
        AdsWorld empty(AdMode::nofill);
        ASSERT_NO_FATAL_FAILURE(provoke_nothing_ready(empty));
        empty_lines = empty.lines();
    }
    const auto main_thread = std::this_thread::get_id();

    struct Case {
        std::string_view text;      // the table's text
        std::string_view expected;  // its fixed spelling
        Check check;
        World world = World::full;
    } cases[] = {
        // banner
        {t::banner.request, "Requesting Banner ad.", Check::exact},
        {t::banner.loaded, "Banner ad loaded.", Check::exact},
        {t::banner.load_error, "Banner ad failed to load with error: ", Check::with_message},
        {t::banner.loaded_nothing, "", Check::never},  // a banner answers loaded or failed only
        {t::banner.opened, "Banner ad opening.", Check::exact},  // its landing page
        {t::banner.closed, "Banner ad closed.", Check::exact},
        {t::banner.impression, "Banner ad recorded an impression.", Check::exact},
        {t::banner.click, "Banner ad recorded a click.", Check::exact},
        {t::banner.failed_to_show, "", Check::never},  // a banner has no show to fail
        {t::banner.paid, "Banner ad received a paid event.", Check::paid},
        // interstitial
        {t::interstitial.request, "Requesting Interstitial ad.", Check::exact},
        {t::interstitial.loaded, "Interstitial ad loaded.", Check::exact},
        {t::interstitial.load_error, "Interstitial ad failed to load with error: ", Check::with_message},
        {t::interstitial.loaded_nothing, "Interstitial ad failed to load.", Check::exact},
        {t::interstitial.opened, "Interstitial ad opening.", Check::exact},
        {t::interstitial.closed, "Interstitial ad closed.", Check::exact},
        {t::interstitial.impression, "Interstitial ad recorded an impression.", Check::exact},
        {t::interstitial.click, "Interstitial ad recorded a click.", Check::exact},
        {t::interstitial.failed_to_show, "Interstitial ad failed to show with error: ", Check::with_message},
        {t::interstitial.paid, "Interstitial ad received a paid event.", Check::paid},
        // rewarded
        {t::rewarded.request, "Requesting Rewarded ad.", Check::exact},
        {t::rewarded.loaded, "Rewarded ad loaded.", Check::exact},
        {t::rewarded.load_error, "Rewarded ad failed to load with error: ", Check::with_message},
        {t::rewarded.loaded_nothing, "Rewarded ad failed to load.", Check::exact},
        {t::rewarded.opened, "Rewarded ad opening.", Check::exact},
        {t::rewarded.closed, "Rewarded ad closed.", Check::exact},
        {t::rewarded.impression, "Rewarded ad recorded an impression.", Check::exact},
        {t::rewarded.click, "Rewarded ad recorded a click.", Check::exact},
        {t::rewarded.failed_to_show, "Rewarded ad failed to show with error: ", Check::with_message},
        {t::rewarded.paid, "Rewarded ad received a paid event.", Check::paid},
        // rewarded interstitial
        {t::rewarded_interstitial.request, "Requesting Rewarded Interstitial ad.", Check::exact},
        {t::rewarded_interstitial.loaded, "Rewarded interstitial ad loaded.", Check::exact},
        {t::rewarded_interstitial.load_error, "Rewarded interstitial ad failed to load with error: ", Check::with_message},
        {t::rewarded_interstitial.loaded_nothing, "Rewarded interstitial ad failed to load.", Check::exact},
        {t::rewarded_interstitial.opened, "Rewarded interstitial ad opening.", Check::exact},
        {t::rewarded_interstitial.closed, "Rewarded interstitial ad closed.", Check::exact},
        {t::rewarded_interstitial.impression, "Rewarded interstitial ad recorded an impression.", Check::exact},
        {t::rewarded_interstitial.click, "Rewarded interstitial ad recorded a click.", Check::exact},
        {t::rewarded_interstitial.failed_to_show, "Rewarded interstitial ad failed to show with error: ", Check::with_message},
        {t::rewarded_interstitial.paid, "Rewarded interstitial ad received a paid event.", Check::paid},
        // app-open
        {t::app_open.request, "Requesting App Open ad.", Check::exact},
        {t::app_open.loaded, "App Open ad loaded. Please background the app and return.", Check::exact},
        {t::app_open.load_error, "App open ad failed to load with error: ", Check::with_message},
        {t::app_open.loaded_nothing, "App open ad failed to load.", Check::exact},
        {t::app_open.opened, "App open ad opened.", Check::exact},
        {t::app_open.closed, "App open ad closed.", Check::exact},
        {t::app_open.impression, "App open ad recorded an impression.", Check::exact},
        {t::app_open.click, "App open ad recorded a click.", Check::exact},
        {t::app_open.failed_to_show, "App open ad failed to show with error: ", Check::with_message},
        {t::app_open.paid, "App open ad received a paid event.", Check::paid},
        // the rest
        {t::initialization_complete, "Initialization complete.", Check::exact},
        {t::interstitial_not_ready, "Interstitial ad is not ready yet.", Check::exact},
        {t::rewarded_not_ready, "Rewarded ad is not ready yet.", Check::exact, World::nothing_ready},
        {t::rewarded_interstitial_not_ready, "Rewarded interstitial ad is not ready yet.", Check::exact, World::nothing_ready},
        {t::rewarded_granted, "Rewarded ad granted a reward: ", Check::amount},
        {t::rewarded_interstitial_granted, "Rewarded interstitial granded a reward: ", Check::amount},  // sic
        {t::app_state_is, "App State is ", Check::with_message},
        {t::inspector_opening, "Opening Ad inspector.", Check::exact},
        {t::inspector_failed, "Ad inspector failed to open with error: ", Check::with_message, World::nothing_ready},
        {t::inspector_opened, "Ad inspector opened successfully.", Check::exact},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.expected));
        EXPECT_EQ(c.text, c.expected);
        if (c.check == Check::never) continue;
        std::string why;
        const auto& lines = c.world == World::full ? full_lines : empty_lines;
        EXPECT_TRUE(seen(lines, c.text, c.check, main_thread, why)) << why;
    }

    // Both application states by name, and the paid format itself.
    auto count = [&](std::string_view text) {
        return std::count_if(full_lines.begin(), full_lines.end(), [&](const LoggedLine& l) { return l.text == text; });
    };
    EXPECT_EQ(count("App State is Background"), 1);
    EXPECT_EQ(count("App State is Foreground"), 1);
    EXPECT_EQ(t::paid_format, "{0} (currency: {1}, value: {2}");
}

TEST(AdTexts, RequestsAndConfigurationCarryTheFixedValues) {
    struct Case {
        std::string_view actual;
        std::string_view expected;
    } cases[] = {
        {t::keyword_prefix, "morvek_3d_"},
        {t::test_device_simulator, "SIMULATOR"},
        {t::call_manually_load_banner, "ManuallyLoadBanner"},  // the retry timer's name
        {t::scene_consent, "GoogleUmpScene"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
    // Our development device: 32 uppercase hexadecimal digits.
    EXPECT_TRUE(std::regex_match(std::string(t::test_device_development), std::regex("^[0-9A-F]{32}$")));
}

}  // namespace
