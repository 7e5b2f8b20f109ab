#pragma once
// A real window on SDL's offscreen driver (Mesa EGL, no display needed; under Xvfb set
// SDL_VIDEODRIVER=x11 to use the X server instead), stepped a frame at a time on a
// fixed 1/60 s, with helpers to capture frames and push SDL input.

#include <cstdlib>
#include <memory>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "frontend/image.h"
#include "frontend/window.h"

namespace nf::frontend::test {

inline void use_headless_drivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

class WindowTest : public ::testing::Test {
protected:
    static constexpr double dt = 1.0 / 60.0;

    WindowTest() {
        use_headless_drivers();
        engine.log().enable_capture();
    }

    // Opens the window and runs its first frame (so the UI knows the screen size);
    // tests stop at once when no GL context can be made.
    void open(WindowOptions options = {}) {
        options.paced = false;
        window = std::make_unique<Window>(engine, std::move(options));
        ASSERT_TRUE(window->open()) << "no window: " << log_text();
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(window->frame(dt));
    }
    // Runs one frame and returns what it drew.
    Image capture() {
        window->request_capture();
        EXPECT_TRUE(window->frame(dt));
        return window->last_capture();
    }

    void push_mouse(Uint32 type, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window->window_id();
            e.motion.x = static_cast<Sint32>(at.x);
            e.motion.y = static_cast<Sint32>(at.y);
        } else {
            e.button.windowID = window->window_id();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void push_window_event(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->window_id();
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // A press and a release at the point, one frame each.
    void click(glm::vec2 at) {
        push_mouse(SDL_MOUSEBUTTONDOWN, at);
        frames(1);
        push_mouse(SDL_MOUSEBUTTONUP, at);
        frames(1);
    }

    // Where a UI element is on the window, in window pixels.
    Rect screen_rect(const GameObject& g) {
        const Rect r = g.get_component<UiRect>()->rect();
        return {engine.ui().canvas_to_screen(r.min), engine.ui().canvas_to_screen(r.max)};
    }

    std::string log_text() {
        std::string s;
        for (const auto& line : engine.log().captured_texts()) s += line + "\n";
        return s;
    }

    Engine engine;
    std::unique_ptr<Window> window;  // destroyed before the engine
};

// Pixel helpers over a region.
inline bool differs(glm::u8vec4 a, glm::u8vec4 b, int by) {
    return std::abs(a.r - b.r) > by || std::abs(a.g - b.g) > by || std::abs(a.b - b.b) > by;
}
inline double luminance(glm::u8vec4 p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; }

struct RegionStats {
    int pixels = 0;
    int inked = 0;          // differing from the background colour
    double mean_luminance = 0.0;
    glm::vec2 ink_centroid{0.0f};
    int ink_top = 1 << 30, ink_bottom = -1;
};
inline RegionStats region_stats(const Image& img, const Rect& r, glm::u8vec4 background, int tolerance = 40) {
    RegionStats s;
    const int x0 = std::max(0, static_cast<int>(r.min.x)), x1 = std::min(img.width, static_cast<int>(r.max.x));
    const int y0 = std::max(0, static_cast<int>(r.min.y)), y1 = std::min(img.height, static_cast<int>(r.max.y));
    double lum = 0.0;
    glm::dvec2 sum{0.0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const glm::u8vec4 p = img.at(x, y);
            ++s.pixels;
            lum += luminance(p);
            if (differs(p, background, tolerance)) {
                ++s.inked;
                sum += glm::dvec2(x, y);
                s.ink_top = std::min(s.ink_top, y);
                s.ink_bottom = std::max(s.ink_bottom, y);
            }
        }
    if (s.pixels) s.mean_luminance = lum / s.pixels;
    if (s.inked) s.ink_centroid = glm::vec2(sum / static_cast<double>(s.inked));
    return s;
}

}  // namespace nf::frontend::test
