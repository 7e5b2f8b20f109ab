#pragma once
// The browser's window: the same renderers as the desktop window (frontend/), on a WebGL 2
// context of the page's canvas, with html5 touch and mouse events routed into the
// engine's pointer input, the page's visibility as background/foreground, and Web Audio
// pulling the engine's mix once the player has touched the page (browsers keep sound off
// until then). The page owns the loop (requestAnimationFrame): frame() is one of its ticks.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/ad_overlay.h"
#include "frontend/pointer_router.h"

namespace nf {
class Engine;
}

namespace nf::frontend {

class FontTexture;
class SceneRenderer;
class UiRenderer;

struct WebWindowOptions {
    std::string canvas = "#canvas";
    // The canvas keeps its pixels after the frame, for tests that read it back later; it
    // costs the browser a copy of the whole canvas every frame instead of a swap.
    bool keep_drawing = false;
    double max_pixel_ratio = 2.0;  // canvas pixels per CSS pixel, at most
    // The 3D scene's pixels per CSS pixel: 0 chooses it from the last frames' pace (from
    // the canvas's down to 1, in steps), a number fixes it. The interface is always drawn
    // at the canvas's own pixels, so its text stays sharp.
    double scene_pixel_ratio = 0.0;
    std::function<AdOverlayState()> ad_overlay;
    std::function<void()> ad_close, ad_click, banner_click;
};

class WebWindow {
public:
    WebWindow(Engine& engine, WebWindowOptions options);
    ~WebWindow();
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    bool open();  // false, with the reason in the log, when WebGL 2 or the shaders fail
    void frame(double dt);
    // A step of the game with nothing drawn (a run played faster than the display).
    void step_unseen(double dt);

    glm::vec2 window_size() const;     // CSS pixels, the unit of pointer positions
    glm::ivec2 drawable_size() const;  // canvas pixels
    glm::ivec2 scene_size() const { return m_scene_pixels; }  // the 3D scene's pixels
    const std::string& gl_renderer() const { return m_gl_renderer; }
    bool audio_running() const { return m_audio_running; }
    int frames() const { return m_frames; }

    // html5 callbacks land here (public for the C callbacks only).
    struct Pointer {
        enum Kind { press, move, release } kind;
        PointerRouter::Source source;
        glm::vec2 at;
    };
    void push(Pointer p) { m_pending.push_back(p); }
    void set_hidden(bool hidden);
    bool turned() const { return m_turned; }

private:
    void set_background(bool background);
    void render();
    void fit_canvas();
    void pace(double now_ms);
    void forget_pace();
    void draw_scene(bool hidden);

    Engine& m_engine;
    WebWindowOptions m_options;
    int m_context = 0;
    std::string m_gl_renderer;
    std::unique_ptr<FontTexture> m_font;
    std::unique_ptr<SceneRenderer> m_scene;
    std::unique_ptr<UiRenderer> m_ui;
    PointerRouter m_router;
    std::vector<Pointer> m_pending;
    AdOverlayState m_overlay;
    glm::vec2 m_css{540.0f, 960.0f};
    glm::ivec2 m_pixels{540, 960};
    glm::ivec2 m_scene_pixels{540, 960};
    unsigned m_fbo = 0, m_fbo_colour = 0, m_fbo_depth = 0;  // the scene's own target, when smaller
    glm::ivec2 m_fbo_size{0, 0};
    double m_scene_ratio = 0.0;    // current scene pixels per CSS pixel (0: not chosen yet)
    double m_last_frame_ms = 0.0;  // when the last frame began (the page's clock)
    std::size_t m_judged = 0;      // of m_intervals, those the pace has judged
    double m_judged_ms = 0.0;      // the frames' time since the pace was last judged
    std::vector<double> m_intervals;  // between the last frames, ms
    bool m_drawn = false;
    bool m_unseen = false;  // the step in progress draws nothing
    bool m_audio_running = false;
    bool m_hidden = false;  // the page is hidden
    bool m_turned = false;  // a phone held sideways: the page's card covers the game
    int m_frames = 0;
};

}  // namespace nf::frontend
