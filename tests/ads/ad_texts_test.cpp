// Every fixed line of the ad manager, seen in its literal spelling as a line written on
// the main loop after a run that provokes every event of every format, each format's
// lines in the order a load, a show and a close write them; and the names the manager
// gives the network, its banner retry and the consent scene.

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
    ASSERT_TRUE(w.run_until_logged("Initialization complete.", 2.0));
    w.h.run_for(2.0);
    w.ads().ShowRewardedAd();
    w.ads().ShowRewardedInterstitialAd();
}

enum class Check {
    exact,         // a line equal to the text
    with_message,  // a line of the text followed by the error's message
    paid,          // the paid line: "<text> (currency: XYZ, value: N", no closing parenthesis
    amount,        // the text followed by the reward amount of the network ("1")
    never,         // no line begins with the text: the format has no such event
};

enum class World { full, nothing_ready };

// The first line that matches, or npos; `why` says what was wrong with the lines.
std::size_t seen(const std::vector<LoggedLine>& lines, std::string_view text, Check check, std::thread::id main,
                 std::string& why) {
    const std::regex paid_line("^" + std::regex_replace(std::string(text), std::regex(R"([.()])"), R"(\$&)") +
                               R"( \(currency: [A-Z]{3}, value: -?[0-9]+$)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LoggedLine& l = lines[i];
        bool match = false;
        switch (check) {
            case Check::exact: match = l.text == text; break;
            case Check::with_message: match = l.text.size() > text.size() && l.text.starts_with(text); break;
            case Check::paid: match = l.text.starts_with(text) && std::regex_match(l.text, paid_line); break;
            case Check::amount: match = l.text == std::string(text) + "1"; break;
            case Check::never: match = l.text.starts_with(text); break;
        }
        if (!match) continue;
        if (check == Check::never) {
            why = "written: " + l.text;
            return i;
        }
        if (l.thread != main) {
            why = "written off the main loop: " + l.text;
            return std::string::npos;
        }
        return i;
    }
    why = "never logged";
    return std::string::npos;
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

    // Each format's lines, in the order a load, a show and a close first write them.
    struct Case {
        std::string_view text;
        Check check;
        World world = World::full;
    };
    const std::vector<std::vector<Case>> formats = {
        {
            {"Requesting Banner ad.", Check::exact},
            {"Banner ad loaded.", Check::exact},
            {"Banner ad recorded an impression.", Check::exact},
            {"Banner ad received a paid event.", Check::paid},
            {"Banner ad recorded a click.", Check::exact},
            {"Banner ad opening.", Check::exact},  // its landing page
            {"Banner ad closed.", Check::exact},
            {"Banner ad failed to load with error: ", Check::with_message},
        },
        {
            {"Requesting Interstitial ad.", Check::exact},
            {"Interstitial ad loaded.", Check::exact},
            {"Interstitial ad opening.", Check::exact},
            {"Interstitial ad closed.", Check::exact},
            {"Interstitial ad failed to show with error: ", Check::with_message},
            {"Interstitial ad failed to load with error: ", Check::with_message},
        },
        {
            {"Requesting Rewarded ad.", Check::exact},
            {"Rewarded ad loaded.", Check::exact},
            {"Rewarded ad opening.", Check::exact},
            {"Rewarded ad granted a reward: ", Check::amount},
            {"Rewarded ad closed.", Check::exact},
            {"Rewarded ad failed to show with error: ", Check::with_message},
            {"Rewarded ad failed to load with error: ", Check::with_message},
        },
        {
            {"Requesting Rewarded Interstitial ad.", Check::exact},
            {"Rewarded interstitial ad loaded.", Check::exact},
            {"Rewarded interstitial ad opening.", Check::exact},
            {"Rewarded interstitial granded a reward: ", Check::amount},  // sic
            {"Rewarded interstitial ad closed.", Check::exact},
            {"Rewarded interstitial ad failed to show with error: ", Check::with_message},
            {"Rewarded interstitial ad failed to load with error: ", Check::with_message},
        },
        {
            {"Requesting App Open ad.", Check::exact},
            {"App Open ad loaded. Please background the app and return.", Check::exact},
            {"App open ad opened.", Check::exact},
            {"App open ad closed.", Check::exact},
            {"App open ad failed to show with error: ", Check::with_message},
            {"App open ad failed to load with error: ", Check::with_message},
        },
        {
            {"Initialization complete.", Check::exact},
            {"Opening Ad inspector.", Check::exact},
            {"Ad inspector opened successfully.", Check::exact},
        },
    };
    for (const auto& lines_in_order : formats) {
        std::size_t last = 0;
        std::string_view after;
        for (const Case& c : lines_in_order) {
            SCOPED_TRACE(std::string(c.text));
            std::string why;
            const std::size_t at = seen(c.world == World::full ? full_lines : empty_lines, c.text, c.check, main_thread, why);
            ASSERT_NE(at, std::string::npos) << why;
            EXPECT_GE(at, last) << "written before " << after;
            last = at;
            after = c.text;
        }
    }

    // Lines that come once in any order, and the ones only a run without ads writes.
    const Case others[] = {
        {"Interstitial ad recorded an impression.", Check::exact},
        {"Interstitial ad recorded a click.", Check::exact},
        {"Interstitial ad received a paid event.", Check::paid},
        {"Interstitial ad failed to load.", Check::exact},
        {"Rewarded ad recorded an impression.", Check::exact},
        {"Rewarded ad recorded a click.", Check::exact},
        {"Rewarded ad received a paid event.", Check::paid},
        {"Rewarded ad failed to load.", Check::exact},
        {"Rewarded interstitial ad recorded an impression.", Check::exact},
        {"Rewarded interstitial ad recorded a click.", Check::exact},
        {"Rewarded interstitial ad received a paid event.", Check::paid},
        {"Rewarded interstitial ad failed to load.", Check::exact},
        {"App open ad recorded an impression.", Check::exact},
        {"App open ad recorded a click.", Check::exact},
        {"App open ad received a paid event.", Check::paid},
        {"App open ad failed to load.", Check::exact},
        {"Interstitial ad is not ready yet.", Check::exact},
        {"App State is ", Check::with_message},
        // A banner answers loaded or failed only, and has no show to fail.
        {"Banner ad failed to load.", Check::never},
        {"Banner ad failed to show", Check::never},
        {"Rewarded ad is not ready yet.", Check::exact, World::nothing_ready},
        {"Rewarded interstitial ad is not ready yet.", Check::exact, World::nothing_ready},
        {"Ad inspector failed to open with error: ", Check::with_message, World::nothing_ready},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(std::string(c.text));
        std::string why;
        const std::size_t at = seen(c.world == World::full ? full_lines : empty_lines, c.text, c.check, main_thread, why);
        if (c.check == Check::never) {
            EXPECT_EQ(at, std::string::npos) << why;
        } else {
            EXPECT_NE(at, std::string::npos) << why;
        }
    }

    // Both application states by name.
    auto count = [&](std::string_view text) {
        return std::count_if(full_lines.begin(), full_lines.end(), [&](const LoggedLine& l) { return l.text == text; });
    };
    EXPECT_EQ(count("App State is Background"), 1);
    EXPECT_EQ(count("App State is Foreground"), 1);
}

TEST(AdTexts, TheConfigurationTheBannerRetryAndTheConsentSceneKeepTheirNames) {
    AdsWorld w(AdMode::nofill);
    bool consent_built = false;
    w.h.engine().scenes().add_scene("GoogleUmpScene", [&](nf::Engine&) { consent_built = true; });
    w.boot();
    // Our development device beside the simulator: 32 uppercase hexadecimal digits.
    const auto config = w.network->request_configuration();
    ASSERT_EQ(config.test_device_ids.size(), 2u);
    EXPECT_TRUE(std::regex_match(config.test_device_ids[1], std::regex("^[0-9A-F]{32}$"))) << config.test_device_ids[1];
    ASSERT_TRUE(w.run_until_logged("Initialization complete.", 2.0));

    // A banner that finds no fill is asked for again by its timed call, 2 s on.
    w.ads().RequestBannerAd();
    ASSERT_TRUE(w.h.run_until([&] { return w.ads().is_invoking("ManuallyLoadBanner"); }, 3.0));
    const double failed = w.h.engine().time().time;
    w.h.run_until([&] { return !w.ads().is_invoking("ManuallyLoadBanner"); }, 5.0);
    EXPECT_NEAR(w.h.engine().time().time - failed, 2.0, 2.5 / 60.0);

    w.ads().LoadUmpScene();
    w.h.run_frames(2);
    EXPECT_TRUE(consent_built);
    EXPECT_EQ(w.h.engine().scenes().active_name(), "GoogleUmpScene");
}

}  // namespace
