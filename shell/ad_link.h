#pragma once
// The shell's calls into the ad manager (Advertisements::Instance), in one place. Each
// call does nothing (or answers "no advertisement") when the ad manager does not exist,
// so a level scene built alone in a test runs without one.

namespace game {

class Advertisements;

// Gives a new ad manager the shell's answers to its events: a granted reward completes
// the shop's purchase, a rewarded ad closed before its reward says so in the shop, and
// the loading scene goes on after an app-open advertisement.
// Both reach the current scene's HUD or loader when they fire, if any.
void link_ad_manager(Advertisements& ads);

void ads_show_banner();             // Advertisements::ShowBanner
void ads_show_interstitial();       // Advertisements::ShowInterstitialAd
bool ads_interstitial_open();       // Advertisements::isInterstitalOpen
void ads_show_rewarded();           // Advertisements::ShowRewardedAd
void ads_open_inspector();          // Advertisements::OnButtonClick
bool ads_app_open_available();      // Advertisements::IsAppOpenAdAvailable
bool ads_full_screen_showing();     // a full-screen advertisement covers the game now

}  // namespace game
