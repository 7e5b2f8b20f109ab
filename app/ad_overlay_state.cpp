/*
 * Translates one snapshot of the ad network's overlay into the plain state a frontend draws,
 * adding display names for the ad formats.
 */
#include "app/ad_overlay_state.h"

#include <string>

#include "sdk/ads/ad_network.h"

namespace app {

namespace {

std::string format_name(nf::ads::AdFormat f) {
    switch (f) {
    case nf::ads::AdFormat::banner: return "Banner";
    case nf::ads::AdFormat::interstitial: return "Interstitial";
    case nf::ads::AdFormat::rewarded: return "Rewarded";
    case nf::ads::AdFormat::rewarded_interstitial: return "Rewarded interstitial";
    case nf::ads::AdFormat::app_open: return "App open";
    }
    return "Ad";
}

}  // namespace

nf::frontend::AdOverlayState ad_overlay_state(const nf::ads::AdNetwork& network) {
    const auto s = network.overlay();
    nf::frontend::AdOverlayState a;
    a.fullscreen = s.covers_game();
    a.title = s.title;
    // Only a full-screen ad is labelled by its format; another kind of overlay repeats its title
    // here.
    a.format = s.kind == nf::ads::OverlayKind::full_screen_ad ? format_name(s.format) : s.title;
    a.seconds_left = s.seconds_remaining;
    // A full-screen ad must wait for close_available, while other overlay kinds can be closed at
    // once.
    a.closable = s.close_available || s.kind != nf::ads::OverlayKind::full_screen_ad;
    a.banner = s.banner_visible;
    a.banner_text = "Ad · " + s.banner_unit;
    return a;
}

}  // namespace app
