#include "frontend/window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "frontend/audio_output.h"
#include "frontend/bench_summary.h"
#include "frontend/font_texture.h"
#include "frontend/pointer_router.h"
#include "frontend/shader_warmup.h"

namespace nf::frontend {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

// The Window is a local, so both returns pass through its destructor, and the draw hook is gone
// before the caller gets its engine back.
int run_window(Engine& engine, const WindowOptions& options) {
    Window window(engine, options);
    if (!window.open()) return 1;
    return window.run();
}

Window::Window(Engine& engine, WindowOptions options) : m_engine(engine), m_options(std::move(options)) {}

Window::~Window() {
    m_warmup.reset();  // stops between clips
    // The hook's lambda holds `this` and draws through m_scene and m_ui, so the engine must let go
    // of it before those are destroyed.
    m_engine.set_draw_hook(nullptr);
    m_audio.reset();
    // GL objects go before their context.
    m_ui.reset();
    m_scene.reset();
    m_font.reset();
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(m_window);
    // Set only once SDL has started, so a window that never got that far leaves SDL alone.
    // SDL_Quit ends every subsystem in the process: nothing else may still be using SDL at this
    // point.
    if (m_video) {
        SDL_EnableScreenSaver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Quit();
    }
}

bool Window::open() {
    Log& log = m_engine.log();
    // Only what the first frame needs happens here; sound waits for after_first_frame.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log.error("[window] cannot start SDL video: {}", SDL_GetError());
        return false;
    }
    m_video = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    m_video_driver = driver ? driver : "";
    // The game asks the screen never to dim while it runs.
    SDL_DisableScreenSaver();

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (m_options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    const int w = std::max(1, m_options.width), h = std::max(1, m_options.height);
    struct Attempt {
        int profile, major, minor;
        const char* name;
    };
    const Attempt core{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "GL 3.3 core"}, es{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "GLES 3.0"};
    const Attempt attempts[] = {m_options.prefer_gles ? es : core, m_options.prefer_gles ? core : es};
    std::string failures;
    for (const Attempt& a : attempts) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        m_window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!m_window) {
            failures += std::string(a.name) + ": window: " + SDL_GetError() + "; ";
            continue;
        }
        m_context = SDL_GL_CreateContext(m_window);
        if (m_context) break;
        failures += std::string(a.name) + ": " + SDL_GetError() + "; ";
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (!m_context) {
        log.error("[window] cannot create an OpenGL context on '{}': {}", m_video_driver, failures);
        return false;
    }
    SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context));
    const bool vsync = m_options.paced && m_options.bench_frames <= 0 && m_engine.time().target_frame_rate <= 0;
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    m_gl_renderer = renderer ? renderer : "";
    m_gles = context_is_gles();

    m_font = std::make_unique<FontTexture>();
    m_scene = std::make_unique<SceneRenderer>();
    m_ui = std::make_unique<UiRenderer>();
    if (!m_font->font().valid()) log.error("[window] the embedded font could not be read; texts stay blank");
    if (!m_scene->init(m_font.get()) || !m_ui->init(m_font.get(), m_options.separate_stages)) {
        log.error("[window] shader build failed: {}{}", m_scene->error(), m_ui->error());
        return false;
    }
    m_router = std::make_unique<PointerRouter>();
    const glm::ivec2 d = drawable_size();
    log.info("[window] {}x{} ({}x{} pixels) on '{}', {} / {}", w, h, d.x, d.y, m_video_driver, version ? version : "?",
             m_gl_renderer);
    // The picture goes out as soon as it is drawn: what the engine does after its draw
    // (destroys, a scene load, the save point) then runs in the time before the next
    // frame is due instead of holding this one back (a level's build, about 2 ms, made
    // its load frame's swap interval that much longer than its neighbours').
    m_engine.set_draw_hook([this] {
        render();
        present();
    });
    return true;
}

void Window::after_first_frame() {
    m_first_frame_shown = true;
    // The picture is up: every program the levels use gets its driver code built now, a
    // piece a frame, while the boot and loading scenes show.
    if (m_options.warm_shaders) m_shader_warmup = std::make_unique<ShaderWarmup>();
    if (!m_options.audio) return;
    // Opening the device can take a tenth of a second (drivers probed in turn, a sound
    // server that never answers), and no sound plays on the first frames: it opens on a
    // thread of its own while the frames go on, and starts once it is there.
    m_audio = std::make_unique<AudioOutput>(m_engine.audio(), m_engine.log());
    m_audio->start_open();
    m_audio_pending = true;
}

void Window::poll_audio() {
    if (!m_audio_pending || !m_audio->poll()) return;
    m_audio_pending = false;
    // Sound clips make their samples once per process, when first asked: the music alone
    // is about 100 ms, which would land in a level's first frame, or leave its first notes
    // silent while a worker makes them, so workers make what the level needs from now on
    // (each clip under its own once-only guard: a clip asked for meanwhile is made once).
    // Without a device nothing ever mixes, so nothing is made.
    if (m_audio->is_open()) m_warmup = std::make_unique<synth::Warmup>(synth::Warmup::needed_clips());
}

void Window::log_swap_report() {
    if (m_swaps.count() == 0) return;
    m_engine.log().info("[window] {} frames shown; swap intervals over 16.7 ms: {}, over 20 ms: {}, over 33 ms: {}; "
                        "worst {:.1f} ms, at frame {} in scene {}",
                        m_swaps.count() + 1, m_swaps.over_ms(16.7), m_swaps.over_ms(20.0), m_swaps.over_ms(33.0),
                        m_swaps.worst_ms(), m_swaps.worst_frame(), m_swaps.worst_scene());
    std::string longest;
    for (const SwapIntervals::Stall& s : m_swaps.longest())
        longest += fmt::format("{}{:.1f} ms (frame {}, scene {})", longest.empty() ? "" : ", ", s.ms, s.frame, s.scene);
    m_engine.log().info("[window] longest swap intervals: {}", longest);
}

std::uint32_t Window::window_id() const { return m_window ? SDL_GetWindowID(m_window) : 0; }

glm::vec2 Window::window_size() const {
    int w = 0, h = 0;
    if (m_window) SDL_GetWindowSize(m_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// On a high-density display this is larger than window_size(): a 540x960 window at scale 2 has
// 1080x1920 pixels. Pointer input goes by window_size(), while drawing and captures go by this.
glm::ivec2 Window::drawable_size() const {
    int w = 0, h = 0;
    if (m_window) SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {w, h};
}

// m_audio exists after the first frame even when its device failed to open, so the pointer alone
// is not enough.
bool Window::audio_open() const { return m_audio && m_audio->is_open(); }

// One action can raise several events, such as focus lost and then minimised. Only a real change
// gets past the first test, so the repeats do nothing.
void Window::set_background(bool background) {
    if (background == m_engine.in_background()) return;
    if (background) m_router->reset();  // the engine forgets its touches too
    m_engine.set_background(background);
}

// Drains SDL's queue first and acts on pointer input afterwards. Taps on the ads are gathered as
// flags, so each callback runs at most once a frame, after the game's own events have been queued.
void Window::handle_events() {
    const glm::vec2 window = window_size();
    RoutedInput routed;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: m_quit = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: m_quit = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: set_background(true); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN: set_background(false); break;
            default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: set_background(true); break;
        case SDL_APP_DIDENTERFOREGROUND: set_background(false); break;
        default:
            // The state is asked for each event, so a focus change earlier in the same queue
            // already decides whether the pointer events behind it are routed or dropped.
            if (!m_engine.in_background()) m_router->route(e, window, m_overlay, routed);
            break;
        }
    }
    for (const PointerEvent& p : routed.game) m_engine.input().queue(p);
    if (routed.close_ad && m_options.ad_close) m_options.ad_close();
    if (routed.click_ad && m_options.ad_click) m_options.ad_click();
    if (routed.click_banner && m_options.banner_click) m_options.banner_click();
}

void Window::render() {
    m_drawn = true;
    const glm::ivec2 drawable = drawable_size();
    m_ui->begin(window_size(), drawable);
    m_ui->draw_canvas(m_engine);
    m_ui->draw_ad_overlay(m_overlay);
    // Under an opaque full-screen layer (an ad card) none of the scene would show.
    m_scene->draw(m_engine, drawable, m_ui->covers_screen());
    m_ui->end();
    m_scene_stats = m_scene->stats();
    m_ui_stats = m_ui->stats();
    if (!m_ui->error().empty() && !m_ui_error_logged) {
        m_ui_error_logged = true;  // an icon whose program failed stays undrawn; say so once
        m_engine.log().error("[window] UI shader build failed: {}", m_ui->error());
    }

    if (m_capture_requested) {
        m_capture = read_framebuffer(drawable);
        m_capture_requested = false;
    }
    if (!m_options.screenshot_path.empty() && !m_shot_done &&
        m_engine.time().time + 1e-9 >= m_options.screenshot_at) {
        m_shot_done = true;
        m_shot_ok = write_png(m_options.screenshot_path, read_framebuffer(drawable));
        if (m_shot_ok)
            m_engine.log().info("[window] screenshot at {:.2f} s saved to {}", m_engine.time().time,
                                m_options.screenshot_path);
        else
            m_engine.log().error("[window] cannot write the screenshot {}", m_options.screenshot_path);
    }
}

void Window::present() {
    if (m_options.bench_frames > 0 || m_options.finish_frames) glFinish();
    SDL_GL_SwapWindow(m_window);
    const Clock::time_point swapped = Clock::now();
    if (m_swaps_seen++ > 0)
        m_swaps.add(std::chrono::duration<double>(swapped - m_last_swap).count(), m_swaps_seen,
                    m_engine.scenes().active_index());
    m_last_swap = swapped;
    if (!m_first_frame_shown) after_first_frame();
}

bool Window::frame(double dt) {
    if (!m_window) return false;
    if (m_options.on_frame && !m_options.on_frame(m_engine)) return false;
    m_overlay = m_options.ad_overlay ? m_options.ad_overlay() : AdOverlayState{};
    handle_events();
    if (m_quit) return false;
    m_engine.input().set_screen_size(window_size());
    m_drawn = false;
    m_engine.step(dt);
    // In the background the engine draws nothing: keep showing the frozen scene.
    if (!m_drawn) {
        render();
        present();
    }
    // The frame is on screen and the next one is not due until the pacing sleep ends: a
    // piece of the warm-up here takes that idle time instead of delaying a frame (a piece
    // that outlasts it delays the next frame by the difference only). It draws into the
    // back buffer, which the next frame clears before drawing.
    if (m_shader_warmup) {
        m_shader_warmup->step(*m_scene, *m_ui, window_size(), drawable_size());
        if (m_shader_warmup->done()) m_shader_warmup.reset();
    }
    poll_audio();
    return true;
}

int Window::run() {
    const bool bench = m_options.bench_frames > 0;
    const double fixed = bench ? 1.0 / 60.0 : m_options.fixed_dt;
    const bool paced = m_options.paced && !bench;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start, deadline = start;
    std::uint64_t frames = 0;
    m_frame_times.clear();
    m_frame_scenes.clear();
    while (true) {
        const Clock::time_point t0 = Clock::now();
        const double dt = fixed > 0.0 ? fixed : std::chrono::duration<double>(t0 - last).count();
        last = t0;
        if (!frame(dt)) break;
        ++frames;
        if (bench) {
            m_frame_times.push_back(seconds_since(t0));
            m_frame_scenes.push_back(m_engine.scenes().active_index());
        }
        if (m_shot_done) return m_shot_ok ? 0 : 1;
        if (bench && frames >= static_cast<std::uint64_t>(m_options.bench_frames)) break;
        if (m_options.max_frames > 0 && frames >= m_options.max_frames) break;
        if (m_options.max_seconds > 0.0 && seconds_since(start) >= m_options.max_seconds) break;
        if (paced) {
            // In the background a few frames a second keep services answering.
            const int target = m_engine.time().target_frame_rate;
            const double period = m_engine.in_background() ? 0.1 : 1.0 / (target > 0 ? target : 60);
            deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
            const Clock::time_point now = Clock::now();
            if (deadline < now - std::chrono::milliseconds(100)) deadline = now;  // fell behind: do not sprint
            if (deadline > now) std::this_thread::sleep_until(deadline);
        }
    }
    if (bench) {
        const BenchSummary b = summarize_bench(m_frame_times, m_frame_scenes);
        const glm::ivec2 d = drawable_size();
        std::printf("frontend bench: %zu frames of scene %d at %dx%d on %s (%s): p50 %.2f ms, p95 %.2f ms, p99 %.2f ms, "
                    "load frame %.2f ms, worst swap interval %.2f ms; %d mesh draws for %d objects, %d UI quads, sky over %d rows (budget 16.7 ms)\n",
                    b.frames, m_engine.scenes().active_index(), d.x, d.y, m_gl_renderer.c_str(),
                    m_video_driver.c_str(), b.p50_ms, b.p95_ms, b.p99_ms, b.load_ms, m_swaps.worst_ms(), m_scene_stats.mesh_draw_calls,
                    m_scene_stats.instances, m_ui_stats.quads, m_scene_stats.sky_rows);
        std::fflush(stdout);
    }
    log_swap_report();
    if (!m_options.screenshot_path.empty() && !m_shot_done) {
        m_engine.log().error("[window] the run ended before the screenshot time {:.2f} s", m_options.screenshot_at);
        return 1;
    }
    return 0;
}

}  // namespace nf::frontend
