#pragma once
// What the advertising overlays look like to the frontend: a plain snapshot the app fills
// from the ad network each frame (so frontend/ needs nothing from sdk/), and the screen
// layout shared by the drawing and the hit-testing, so a tap lands where the eye sees
// the control.

#include <string>

#include <glm/glm.hpp>

#include "engine/ui/ui.h"

namespace nf::frontend {

struct AdOverlayState {
    bool fullscreen = false;   // a full-screen card covers the game
    std::string title;         // "Ad", "Ad inspector"…
    std::string format;        // "Interstitial", "Rewarded"…
    double seconds_left = 0;   // countdown shown on the card (0: none)
    bool closable = false;     // the close control takes taps
    bool banner = false;       // a banner is visible at the bottom
    std::string banner_text;
};

// Rects in window pixels (origin top-left).
struct AdOverlayLayout {
    Rect card;         // the creative in the middle of the full-screen overlay
    Rect close;        // the close control, top right
    Rect close_touch;  // the close control's touch area (a little larger than drawn)
    Rect countdown;    // the countdown badge, top left
    Rect banner;       // the bottom banner strip
};

AdOverlayLayout layout_ad_overlay(glm::vec2 screen);

}  // namespace nf::frontend
