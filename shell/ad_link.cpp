#include "shell/ad_link.h"

// HOOK(ads): the ad manager lands in ads/; until then the shell runs as with no ad
// manager at all (nothing shown, nothing ready).

namespace game {

void ads_show_banner() {}
void ads_show_interstitial() {}
bool ads_interstitial_open() { return false; }
void ads_show_rewarded() {}
void ads_open_inspector() {}
bool ads_app_open_available() { return false; }

}  // namespace game
