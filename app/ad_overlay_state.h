#pragma once
// The ad network's overlay as the frontends draw it (the window's and the browser's).

#include "frontend/ad_overlay.h"

namespace nf::ads { class AdNetwork; }

namespace app {

nf::frontend::AdOverlayState ad_overlay_state(const nf::ads::AdNetwork& network);

}  // namespace app
