// Interstitial and rewarded formats: the flag the result flow waits on, reloads after a
// close or a failed show, the reward reaching the hair shop, and a second show of a used ad.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "shell/canvasmanager.h"
#include "tests/ads/ads_world.h"

namespace {

using game::testing::AdsWorld;
using nf::ads::AdMode;
using nf::ads::OverlayKind;
namespace t = game::ad_texts;

TEST(Interstitial, NotLoadedLogsNotReadyAndLeavesTheFlagDown) {
    AdsWorld w(AdMode::nofill);
    w.boot();
    ASSERT_TRUE(w.h.run_until([&] { return !w.lines_starting(t::interstitial.load_error).empty(); }, 3.0));

    w.ads().ShowInterstitialAd();
    EXPECT_EQ(w.count(t::interstitial_not_ready), 1u);
    EXPECT_FALSE(w.ads().isInterstitalOpen);
    EXPECT_EQ(w.network->overlay().kind, OverlayKind::none);
    // A failed load is not retried: the next level's call finds nothing either.
    w.h.run_for(5.0);
    w.ads().ShowInterstitialAd();
    EXPECT_EQ(w.count(t::interstitial_not_ready), 2u);
    EXPECT_EQ(w.count(t::interstitial.request), 1u);
}

TEST(Interstitial, FlagIsUpWhileShownAndDownWithAReloadOnceItEnds) {
    struct Case {
        const char* name;
        AdMode mode_at_show;
        bool player_closes;
        std::string_view end_line;  // the ad manager's line for how it ended (a prefix)
    } cases[] = {
        {"closed", AdMode::fill, true, t::interstitial.closed},                  // the player closes the card
        {"fails to show", AdMode::fail_show, false, t::interstitial.failed_to_show},  // the network cannot present it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w;
        w.boot_and_load();
        w.network->set_mode(c.mode_at_show);

        w.ads().ShowInterstitialAd();
        EXPECT_TRUE(w.ads().isInterstitalOpen);
        w.h.run_frames(3);
        if (c.player_closes) {
            // Still on screen until the player closes it.
            EXPECT_TRUE(w.ads().isInterstitalOpen);
            EXPECT_EQ(w.network->overlay().format, nf::ads::AdFormat::interstitial);
            ASSERT_TRUE(w.network->close_current_ad());
            w.h.run_frames(2);
        }
        EXPECT_FALSE(w.ads().isInterstitalOpen);
        EXPECT_EQ(w.lines_starting(c.end_line).size(), 1u);
        EXPECT_EQ(w.count(t::interstitial.request), 2u);  // boot, then the replacement
        // The replacement loads and can be shown next time.
        ASSERT_TRUE(w.h.run_until([&] { return w.ads().interstitial()->can_show(); }, 3.0));
        EXPECT_EQ(w.count(t::interstitial.loaded), 2u);
    }
}

TEST(Interstitial, DestroyingTheCardOnScreenLowersTheFlag) {
    // A destroyed ad raises no "closed": the result flow would otherwise wait for ever.
    AdsWorld w;
    w.boot_and_load();
    w.ads().ShowInterstitialAd();
    w.h.run_frames(2);
    ASSERT_TRUE(w.ads().isInterstitalOpen);
    w.ads().DestroyInterstitialAd();
    EXPECT_FALSE(w.ads().isInterstitalOpen);
    EXPECT_EQ(w.network->overlay().kind, OverlayKind::none);
    w.ads().ShowInterstitialAd();  // the field keeps the destroyed ad until the next load
    EXPECT_EQ(w.count(t::interstitial_not_ready), 1u);
}

// A level with the HUD and its three shop buttons, which CompleteMethod(true) hides.
void hud_level(nf::Engine& e) {
    nf::GameObject* root = e.create_object("Hud");
    auto* hud = root->add_component<game::canvasmanager>();
    hud->btn_Buy_hair = e.create_object("btn_Buy_hair", root);
    hud->btn_Get_hair = e.create_object("btn_Get_hair", root);
    hud->btn_Equip = e.create_object("btn_Equip", root);
}

bool shop_buttons_shown(game::canvasmanager& hud) {
    return hud.btn_Buy_hair->active_self() && hud.btn_Get_hair->active_self() && hud.btn_Equip->active_self();
}

TEST(Rewarded, RewardIsLoggedThenCompletesTheShopStep) {
    struct Case {
        const char* name;
        double watched;  // seconds the card stays up before the player closes it
        bool rewarded;
    } cases[] = {
        {"watched to the end", nf::ads::AdNetwork::rewarded_seconds + 0.5, true},
        {"closed early", 2.0, false},  // no reward, the shop stays as it was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w;
        w.level_builder = hud_level;
        w.boot_and_load();
        w.h.load(1);
        w.h.run_frames(1);
        auto* hud = game::canvasmanager::Instance.get();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(shop_buttons_shown(*hud));

        // When the reward line is written, the shop has not been told yet.
        int buttons_at_line = -1;
        const std::string granted_line = fmt::format("{}1", t::rewarded_granted);
        w.h.log().add_listener([&](nf::LogLevel, std::string_view text) {
            if (text == granted_line) buttons_at_line = shop_buttons_shown(*hud) ? 1 : 0;
        });

        w.ads().ShowRewardedAd();
        w.h.run_for(c.watched);
        ASSERT_TRUE(w.network->close_current_ad());
        w.h.run_frames(2);

        EXPECT_EQ(w.count(std::string(t::rewarded_granted) + "1"), c.rewarded ? 1u : 0u);
        EXPECT_EQ(buttons_at_line, c.rewarded ? 1 : -1);
        EXPECT_EQ(shop_buttons_shown(*hud), !c.rewarded);
        EXPECT_EQ(w.count(t::rewarded.closed), 1u);
        EXPECT_EQ(w.count(t::rewarded.request), 2u);  // reloaded after the close
    }
}

TEST(Rewarded, RewardAfterTheShopSceneIsGoneIsOnlyLogged) {
    AdsWorld w;
    w.boot_and_load();  // no HUD in this run: canvasmanager::Instance reads null
    ASSERT_EQ(game::canvasmanager::Instance.get(), nullptr);
    w.ads().ShowRewardedAd();
    w.h.run_for(nf::ads::AdNetwork::rewarded_seconds + 0.5);
    ASSERT_TRUE(w.network->close_current_ad());
    w.h.run_frames(2);
    EXPECT_EQ(w.count(std::string(t::rewarded_granted) + "1"), 1u);
    EXPECT_EQ(w.count(t::rewarded.closed), 1u);
}

TEST(Rewarded, SecondShowOfTheSameAdFailsIsLoggedAndReloads) {
    AdsWorld w;
    w.boot_and_load();
    // Two taps on the unlock button in one frame: one ad, shown twice.
    w.ads().ShowRewardedAd();
    w.ads().ShowRewardedAd();
    w.h.run_frames(3);
    EXPECT_EQ(w.lines_starting(t::rewarded.failed_to_show).size(), 1u);
    EXPECT_EQ(w.count(t::rewarded.opened), 1u);
    EXPECT_EQ(w.count(t::rewarded.request), 2u);  // boot, then after the failure
    // The first card is still up and closes normally, reloading once more.
    EXPECT_EQ(w.network->overlay().format, nf::ads::AdFormat::rewarded);
    ASSERT_TRUE(w.network->close_current_ad());
    w.h.run_frames(2);
    EXPECT_EQ(w.count(t::rewarded.request), 3u);
}

TEST(Rewarded, NothingHeldLogsNotReady) {
    AdsWorld w(AdMode::nofill);
    w.boot();
    w.h.run_for(2.0);
    w.ads().ShowRewardedAd();
    w.ads().ShowRewardedInterstitialAd();
    EXPECT_EQ(w.count(t::rewarded_not_ready), 1u);
    EXPECT_EQ(w.count(t::rewarded_interstitial_not_ready), 1u);
    EXPECT_EQ(w.network->overlay().kind, OverlayKind::none);
}

}  // namespace
