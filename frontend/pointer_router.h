#pragma once
// Turns SDL mouse and finger events into engine pointer events, and keeps the touches
// that belong to the advertising overlays away from the game.
//
// The mouse is finger 0. Each SDL finger gets the smallest free engine finger number
// while it is down (the first touch on a phone is finger 0 too). Mouse events that SDL
// synthesises from touches are dropped, or every touch would count twice.
//
// A touch is routed once, when it goes down: onto the full-screen ad card (its close
// control, or the card itself) when one is up, onto the banner when it lands there,
// otherwise to the game. Its moves and release follow the same route, so a card that
// appears while a finger is held does not leave the game with a touch that never ends.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/input.h"
#include "frontend/ad_overlay.h"

// The SDL half (route) is in pointer_router_sdl.cpp, so the browser build, which has no
// SDL, feeds the same press/move/release from its own events.
#ifdef __EMSCRIPTEN__
union SDL_Event;
#else
#include <SDL.h>
#endif

namespace nf::frontend {

struct RoutedInput {
    std::vector<PointerEvent> game;  // to queue on the engine, in order
    bool close_ad = false;           // the close control was tapped (while closable)
    bool click_ad = false;           // the card was tapped
    bool click_banner = false;       // the banner was tapped
};

class PointerRouter {
public:
    // `window` is the window size in the pixels SDL reports mouse positions in.
    void route(const SDL_Event& event, glm::vec2 window, const AdOverlayState& overlay, RoutedInput& out);
    // Forgets every held touch (focus lost; the engine resets its own input state).
    void reset();
    int held() const { return static_cast<int>(m_presses.size()); }

    struct Source {
        bool mouse;
        std::int64_t finger;  // the platform's finger id when not the mouse
        bool operator==(const Source&) const = default;
    };

    // One pointer change at `at`, in window pixels.
    void press(Source source, glm::vec2 at, glm::vec2 window, const AdOverlayState& overlay, RoutedInput& out);
    void move(Source source, glm::vec2 at, RoutedInput& out);
    void release(Source source, glm::vec2 at, glm::vec2 window, const AdOverlayState& overlay, RoutedInput& out);

private:
    enum class Target { game, ad_close, ad_card, banner };
    struct Press {
        Source source;
        int finger;           // engine finger number
        Target target;
    };
    int free_finger() const;

    std::vector<Press> m_presses;
};

}  // namespace nf::frontend
