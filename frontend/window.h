#pragma once
// The desktop window: the one place the engine meets SDL and OpenGL. The app builds the
// engine and its game, fills WindowOptions and calls run_window; nothing else of the
// frontend is needed for an ordinary run.
//
// One frame: the app's on_frame hook, SDL events (pointer input queued on the engine,
// focus changes reported as background/foreground), engine.step(real frame time) with
// the renderer as its draw hook (3D scene, UI canvases, advertising overlays, a
// screenshot if one is due, then the buffer swap, before the engine's end of frame and
// any scene load), a piece of the shader warm-up while it lasts, then sleep to the
// frame-rate target (engine.time().target_frame_rate, or 60 with vsync when it is not set).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/ad_overlay.h"
#include "frontend/bench_summary.h"
#include "frontend/image.h"
#include "frontend/scene_renderer.h"
#include "frontend/ui_renderer.h"

struct SDL_Window;

namespace nf {
class Engine;
namespace synth {
class Warmup;
}
}  // namespace nf

namespace nf::frontend {

class ShaderWarmup;

class AudioOutput;
class FontTexture;
class PointerRouter;

struct WindowOptions {
    int width = 540;   // window size in screen pixels; portrait by default
    int height = 960;
    std::string title = "Ninefold";
    bool resizable = true;
    // Ask for OpenGL ES 3.0 first (the phone and browser subset), desktop GL 3.3 core
    // second. Off: desktop first, ES as the fallback.
    bool prefer_gles = false;

    // Saves a PNG of the first frame drawn at or after this game time (engine.time().time,
    // seconds), then ends the run. Empty path: no screenshot.
    std::string screenshot_path;
    double screenshot_at = 0.0;

    // Draws this many frames as fast as possible on a fixed 1/60 s step, prints p50, p95
    // and p99 of the frame time (events, step, draw, finish, swap) over the frames of the
    // scene the run ended in, and that scene's load frame, then ends the run. 0: off.
    int bench_frames = 0;

    double max_seconds = 0.0;       // ends the run after this much wall-clock time (0: never)
    std::uint64_t max_frames = 0;   // ends the run after this many frames (0: never)
    double fixed_dt = 0.0;          // frame time handed to the engine (0: the measured time)
    bool paced = true;              // sleep to the frame-rate target (tests turn it off)
    bool audio = true;              // open an audio device (silent fallback when none)
    bool warm_shaders = true;       // build every program's driver code in the frames after the first
    bool separate_stages = true;    // the UI's programs share one vertex stage where the context can
    // glFinish before each swap, so a frame's measured time includes the GPU's work
    // (benchmarks; bench_frames implies it).
    bool finish_frames = false;

    // Called at the start of every frame, before events are read (bots, input scripts,
    // ad pumps). Returning false ends the run.
    std::function<bool(Engine&)> on_frame;

    // Advertising overlays: the current state, read once a frame (any thread may change
    // what it returns), and what a tap on them does. All optional.
    std::function<AdOverlayState()> ad_overlay;
    std::function<void()> ad_close;      // tap on the close control while closable
    std::function<void()> ad_click;      // tap on the card
    std::function<void()> banner_click;  // tap on the banner
};

// Opens the window and runs until it is closed (or a screenshot, benchmark or limit ends
// it). Returns 0, or 1 when the window or GL context cannot be made or the screenshot
// cannot be written. The engine outlives the call; its draw hook is cleared on return.
int run_window(Engine& engine, const WindowOptions& options);

// The same, a frame at a time, for tests and benchmarks.
class Window {
public:
    Window(Engine& engine, WindowOptions options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // SDL video, the window, a GL 3.3 core context (GLES 3.0 as a fallback) and the
    // renderers. False, with the reason in the engine's log, when any of them fails.
    bool open();
    // One frame of `dt` seconds. False when the run should end (window closed, on_frame
    // said so). Once the first frame is on screen the audio device opens (a missing one
    // is not a failure) and, when it did, the clips are made ahead of need.
    bool frame(double dt);
    // Frames until the run ends; returns run_window's exit code.
    int run();

    // One log line on the intervals between the frames shown so far (from the buffer
    // swaps, loads and stalls included): how many exceeded 16.7, 20 and 33 ms, the worst.
    void log_swap_report();
    const SwapIntervals& swap_intervals() const { return m_swaps; }

    std::uint32_t window_id() const;
    glm::vec2 window_size() const;     // screen pixels (mouse coordinates)
    glm::ivec2 drawable_size() const;  // framebuffer pixels
    const std::string& video_driver() const { return m_video_driver; }
    const std::string& gl_renderer() const { return m_gl_renderer; }
    bool gles() const { return m_gles; }
    bool audio_open() const;
    // What the last frame shown drew (not the warm-up's draws after it).
    const SceneStats& scene_stats() const { return m_scene_stats; }
    const UiStats& ui_stats() const { return m_ui_stats; }
    bool ui_separate_stages() const { return m_ui->separate_stages(); }
    const std::vector<double>& frame_times() const { return m_frame_times; }  // seconds, bench runs
    bool screenshot_taken() const { return m_shot_done; }
    bool screenshot_ok() const { return m_shot_done && m_shot_ok; }  // taken and written
    // The next frame drawn is kept; read it with last_capture() after frame() returns.
    void request_capture() { m_capture_requested = true; }
    const Image& last_capture() const { return m_capture; }

private:
    void handle_events();
    void render();
    void present();  // swaps the drawn frame onto the screen and counts its interval
    void set_background(bool background);
    void after_first_frame();
    void poll_audio();  // starts the sound once its device, asked for off the frame, is there

    Engine& m_engine;
    WindowOptions m_options;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_video = false;
    std::string m_video_driver, m_gl_renderer;
    bool m_gles = false;
    std::unique_ptr<FontTexture> m_font;
    std::unique_ptr<SceneRenderer> m_scene;
    std::unique_ptr<UiRenderer> m_ui;
    std::unique_ptr<AudioOutput> m_audio;
    bool m_audio_pending = false;  // the device is being opened on its own thread
    std::unique_ptr<PointerRouter> m_router;
    AdOverlayState m_overlay;
    bool m_quit = false;
    bool m_ui_error_logged = false;
    bool m_drawn = false;
    bool m_shot_done = false;
    bool m_shot_ok = true;
    bool m_capture_requested = false;
    bool m_first_frame_shown = false;
    Image m_capture;
    SceneStats m_scene_stats;
    UiStats m_ui_stats;
    std::vector<double> m_frame_times;
    std::vector<int> m_frame_scenes;  // active scene after each bench frame
    SwapIntervals m_swaps;                                  // every frame the player saw, loads included
    std::uint64_t m_swaps_seen = 0;
    std::chrono::steady_clock::time_point m_last_swap;
    std::unique_ptr<ShaderWarmup> m_shader_warmup;  // driver shader builds after the first frame
    std::unique_ptr<synth::Warmup> m_warmup;  // clip synthesis after the first frame
};

}  // namespace nf::frontend
