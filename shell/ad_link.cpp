/*
 * Joins the shell and the ad manager in both directions: link_ad_manager installs the handlers the
 * manager calls back, and the ads_ functions forward shell requests to it. Both sides look up the
 * current instance at each call and keep no pointer, so they hold across scene changes.
 */
#include "shell/ad_link.h"

#include "ads/advertisements.h"
#include "sdk/ads/ad_network.h"
#include "shell/canvasmanager.h"
#include "shell/levelloader.h"
#include "shell/services.h"

namespace game {

// The handlers capture nothing, not even ads, so they can outlive the boot scene that passes this
// function to Advertisements::ensure.
void link_ad_manager(Advertisements& ads) {
    // Reads the service on each request, so a network set after linking is still found.
    ads.networkSource = [] { return services().ad_network; };
    // The shop's scene may be gone by the time a reward arrives.
    ads.onRewardGranted = [] {
        if (auto* hud = canvasmanager::Instance.get()) hud->CompleteMethod(true);
    };
    ads.onRewardForfeited = [] {
        if (auto* hud = canvasmanager::Instance.get()) hud->RewardForfeited();
    };
    // After the level has loaded the old controller is gone or has its flag off.
    ads.onLoadingMayContinue = [] {
        if (auto* loader = levelloader::Instants.get()) loader->startLoadScene();
    };
}

void ads_show_banner() {
    if (auto* a = Advertisements::Instance.get()) a->ShowBanner();
}
void ads_show_interstitial() {
    if (auto* a = Advertisements::Instance.get()) a->ShowInterstitialAd();
}
bool ads_interstitial_open() {
    auto* a = Advertisements::Instance.get();
    return a && a->isInterstitalOpen;
}
void ads_show_rewarded() {
    if (auto* a = Advertisements::Instance.get()) a->ShowRewardedAd();
}
void ads_open_inspector() {
    if (auto* a = Advertisements::Instance.get()) a->OnButtonClick();
}
bool ads_app_open_available() {
    auto* a = Advertisements::Instance.get();
    return a && a->IsAppOpenAdAvailable();
}

// Asks the network, not the manager, so it can answer true with no Advertisements instance; an
// overlay of another kind gives false.
bool ads_full_screen_showing() {
    auto* network = services().ad_network;
    return network && network->overlay().kind == nf::ads::OverlayKind::full_screen_ad;
}

}  // namespace game
