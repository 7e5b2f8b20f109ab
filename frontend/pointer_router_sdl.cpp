/*
 * Turns SDL mouse and touch events into press, move and release calls with positions in window
 * coordinates. Each call carries a source that names the mouse or one finger, so pointers active
 * together keep separate identities. Event types outside the switch leave the output untouched.
 */
#include <SDL.h>

#include "frontend/pointer_router.h"

namespace nf::frontend {

namespace {
// The flag keeps the mouse apart from a finger whose SDL id is also 0.
constexpr PointerRouter::Source sdl_mouse{true, 0};
PointerRouter::Source sdl_finger(SDL_FingerID id) { return {false, static_cast<std::int64_t>(id)}; }
}  // namespace

void PointerRouter::route(const SDL_Event& e, glm::vec2 window, const AdOverlayState& overlay, RoutedInput& out) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL can repeat a touch as a mouse event; without this test one tap would press twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        press(sdl_mouse, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, window, overlay, out);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        release(sdl_mouse, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, window, overlay, out);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        move(sdl_mouse, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, out);
        break;
    case SDL_FINGERDOWN:
        // Finger positions arrive as fractions of the window: x 0.5 in a window 800 wide becomes
        // 400.
        press(sdl_finger(e.tfinger.fingerId), glm::vec2(e.tfinger.x, e.tfinger.y) * window, window, overlay, out);
        break;
    case SDL_FINGERMOTION: move(sdl_finger(e.tfinger.fingerId), glm::vec2(e.tfinger.x, e.tfinger.y) * window, out); break;
    case SDL_FINGERUP:
        release(sdl_finger(e.tfinger.fingerId), glm::vec2(e.tfinger.x, e.tfinger.y) * window, window, overlay, out);
        break;
    default: break;
    }
}

}  // namespace nf::frontend
