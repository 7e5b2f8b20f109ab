#include "frontend/web/web_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <epoxy/gl.h>

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "frontend/font_texture.h"
#include "frontend/scene_renderer.h"
#include "frontend/ui_renderer.h"

namespace {

// Set at the end of a successful open() and cleared by the destructor of the window that set it;
// null in between.
nf::AudioSystem* g_audio = nullptr;  // the mix the page's audio callback pulls

}  // namespace

// Called by the page's ScriptProcessor callback, on the main thread.
extern "C" EMSCRIPTEN_KEEPALIVE void nf_web_audio_mix(float* out, int frames) {
    if (g_audio) g_audio->mix(out, frames);
}

namespace {

// A mono ScriptProcessor at the clips' rate; it stays silent until the context runs,
// which browsers allow only after a user gesture: the first touch, click or key resumes it.
EM_JS(void, web_audio_start, (int rate), {
    if (Module.nfAudio) return;
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    var ctx;
    try { ctx = new Ctx({sampleRate: rate}); } catch (e) { ctx = new Ctx(); }
    var node = ctx.createScriptProcessor(1024, 0, 1);
    var frames = 1024;
    var buffer = _malloc(frames * 4);
    node.onaudioprocess = function(ev) {
        var out = ev.outputBuffer.getChannelData(0);
        if (ctx.state !== "running" || !Module.nfAudioOn) { out.fill(0); return; }
        _nf_web_audio_mix(buffer, out.length);
        // The heap view is looked up on each call because memory growth replaces it. The shift
        // turns a byte address into a float index: buffer 4096 starts at index 1024.
        out.set(HEAPF32.subarray(buffer >> 2, (buffer >> 2) + out.length));
    };
    node.connect(ctx.destination);
    Module.nfAudio = ctx;
    var resume = function() { ctx.resume(); };
    ["touchend", "mousedown", "keydown", "click"].forEach(function(t) {
        // The listeners stay attached, so a context suspended later is resumed by the next gesture
        // too.
        document.addEventListener(t, resume, {capture: true});
    });
});

EM_JS(int, web_audio_state, (), {
    return Module.nfAudio && Module.nfAudio.state === "running" ? 1 : 0;
});

// Kept apart from the context's own state: the page pulls the mix only after frame() has told the
// audio system that a device drives it.
EM_JS(void, web_audio_enable, (int on), { Module.nfAudioOn = !!on; });

// The page's "turn your phone" card covers the game while a phone is held sideways
// (shell.html); the game waits behind it as behind a hidden page.
EM_JS(int, web_turned, (), {
    if (!window.matchMedia) return 0;
    Module.nfTurnQuery = Module.nfTurnQuery || window.matchMedia("(orientation: landscape) and (pointer: coarse)");
    return Module.nfTurnQuery.matches ? 1 : 0;
});

EM_JS(double, web_device_pixel_ratio, (), { return window.devicePixelRatio || 1; });

nf::frontend::WebWindow* self(void* user) { return static_cast<nf::frontend::WebWindow*>(user); }

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* user) {
    using P = nf::frontend::WebWindow::Pointer;
    // The list also holds fingers that did not change. A second finger landing while the first
    // rests gives one press, not two.
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        // The flag in the source tells touch from mouse, so touch identifier 0 and the mouse stay
        // separate pointers.
        P p{P::move, {false, static_cast<std::int64_t>(t.identifier)},
            {static_cast<float>(t.targetX), static_cast<float>(t.targetY)}};
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) p.kind = P::press;
        else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) p.kind = P::release;
        self(user)->push(p);
    }
    return EM_TRUE;  // no synthesised mouse events after a touch
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* user) {
    using P = nf::frontend::WebWindow::Pointer;
    // Only the left button counts. Moves skip the test because their button field names no pressed
    // button; other buttons return false, leaving the browser its default action.
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) return EM_FALSE;
    P p{P::move, {true, 0}, {static_cast<float>(e->targetX), static_cast<float>(e->targetY)}};
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) p.kind = P::press;
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP) p.kind = P::release;
    self(user)->push(p);
    return EM_TRUE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    self(user)->set_hidden(e->hidden != 0);
    return EM_TRUE;
}

}  // namespace

namespace nf::frontend {

WebWindow::WebWindow(Engine& engine, WebWindowOptions options) : m_engine(engine), m_options(std::move(options)) {}

WebWindow::~WebWindow() {
    m_engine.set_draw_hook(nullptr);
    if (g_audio == &m_engine.audio()) {
        web_audio_enable(0);
        m_engine.audio().set_device_driven(false);
        g_audio = nullptr;
    }
    if (m_fbo) {
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteRenderbuffers(1, &m_fbo_colour);
        glDeleteRenderbuffers(1, &m_fbo_depth);
    }
    m_ui.reset();
    m_scene.reset();
    m_font.reset();
    if (m_context > 0) emscripten_webgl_destroy_context(m_context);
}

void WebWindow::fit_canvas() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(m_options.canvas.c_str(), &w, &h);
    if (w < 1 || h < 1) return;
    // A phone's 3x screen would give the browser three times the pixels to fill for a
    // picture that looks the same at 2x: the backing store stops there.
    const double ratio = std::min(web_device_pixel_ratio(), m_options.max_pixel_ratio);
    const glm::ivec2 pixels{static_cast<int>(std::lround(w * ratio)), static_cast<int>(std::lround(h * ratio))};
    m_css = {static_cast<float>(w), static_cast<float>(h)};
    if (pixels != m_pixels) {
        m_pixels = pixels;
        emscripten_set_canvas_element_size(m_options.canvas.c_str(), pixels.x, pixels.y);
    }
}

bool WebWindow::open() {
    Log& log = m_engine.log();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = EM_TRUE;
    attrs.antialias = EM_FALSE;
    attrs.alpha = EM_FALSE;
    // Tests read the canvas back after the frame.
    attrs.preserveDrawingBuffer = m_options.keep_drawing ? EM_TRUE : EM_FALSE;
    m_context = emscripten_webgl_create_context(m_options.canvas.c_str(), &attrs);
    if (m_context <= 0) {
        log.error("[web] cannot create a WebGL 2 context on {} ({})", m_options.canvas, m_context);
        return false;
    }
    emscripten_webgl_make_context_current(m_context);
    // Zero differs from any measured size, so the first fit always sets the canvas element, even
    // at the default 540x960.
    m_pixels = {0, 0};
    fit_canvas();
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    m_gl_renderer = renderer ? renderer : "";

    m_font = std::make_unique<FontTexture>();
    m_scene = std::make_unique<SceneRenderer>();
    m_ui = std::make_unique<UiRenderer>();
    if (!m_scene->init(m_font.get(), true) || !m_ui->init(m_font.get())) {
        log.error("[web] shader build failed: {}{}", m_scene->error(), m_ui->error());
        return false;
    }
    log.info("[web] canvas {}x{} CSS px ({}x{} pixels), {} / {}", m_css.x, m_css.y, m_pixels.x, m_pixels.y,
             version ? version : "?", m_gl_renderer);

    // Registered only after the shaders have built, so a failed open() leaves no callback holding
    // this.
    const char* c = m_options.canvas.c_str();
    emscripten_set_touchstart_callback(c, this, EM_TRUE, on_touch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, on_touch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, on_touch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, on_touch);
    emscripten_set_mousedown_callback(c, this, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback(c, this, EM_TRUE, on_mouse);
    emscripten_set_mousemove_callback(c, this, EM_TRUE, on_mouse);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, on_visibility);

    g_audio = &m_engine.audio();
    web_audio_start(AudioClip::sample_rate);
    m_engine.set_draw_hook([this] { render(); });
    return true;
}

glm::vec2 WebWindow::window_size() const { return m_css; }
glm::ivec2 WebWindow::drawable_size() const { return m_pixels; }

void WebWindow::set_hidden(bool hidden) {
    m_hidden = hidden;
    set_background(m_hidden || m_turned);
}

void WebWindow::set_background(bool background) {
    if (background == m_engine.in_background()) return;
    // Releases may not arrive while the page is hidden, so held pointers and queued events are
    // dropped rather than left pressed on return.
    if (background) {
        m_router.reset();
        m_pending.clear();
    }
    m_engine.set_background(background);
}

void WebWindow::step_unseen(double dt) {
    m_engine.input().set_screen_size(m_css);
    m_unseen = true;
    m_engine.step(dt);
    m_unseen = false;
}

void WebWindow::render() {
    m_drawn = true;
    if (m_unseen) return;
    // The UI is gathered first: under an opaque full-screen layer (an ad card, a result
    // backdrop) none of the scene would show, so none of it is drawn.
    m_ui->begin(m_css, m_pixels);
    m_ui->draw_canvas(m_engine);
    m_ui->draw_ad_overlay(m_overlay);
    draw_scene(m_ui->covers_screen());
    m_ui->end();
}

// The scene at its own scale: straight into the canvas at the canvas's pixels, else into
// a smaller target stretched over the canvas (the browser's fill is most of a frame). A
// canvas without depth, the scene always in its own target, held 10 MB less of headless
// Chromium's GPU process, but the full-size copy made its software renderer's frame a
// quarter longer: the canvas keeps its depth, and the scene at full size its direct path.
void WebWindow::draw_scene(bool hidden) {
    const double canvas_ratio = m_pixels.x / std::max(1.0, static_cast<double>(m_css.x));
    const double ratio = std::min(canvas_ratio, m_scene_ratio > 0.0 ? m_scene_ratio : canvas_ratio);
    const glm::ivec2 size = ratio >= canvas_ratio - 1e-3
                                ? m_pixels
                                : glm::max(glm::ivec2(1), glm::ivec2(glm::round(glm::dvec2(m_pixels) * (ratio / canvas_ratio))));
    m_scene_pixels = size;
    if (size == m_pixels || hidden) {
        m_scene->draw(m_engine, m_pixels, hidden);
        return;
    }
    if (size != m_fbo_size) {
        if (!m_fbo) {
            glGenFramebuffers(1, &m_fbo);
            glGenRenderbuffers(1, &m_fbo_colour);
            glGenRenderbuffers(1, &m_fbo_depth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, m_fbo_colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, m_fbo_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_fbo_colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_fbo_depth);
        m_fbo_size = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    m_scene->draw(m_engine, size, false);
    // The depth is not needed past the scene: a tiler need not write it back.
    const GLenum depth = GL_DEPTH_ATTACHMENT;
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, m_pixels.x, m_pixels.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m_pixels.x, m_pixels.y);
}

// Chooses the scene's scale from the pace of the last frames. Each half second of frames
// slower than the display's 60 Hz steps it down at once by as much as those frames ask
// (the pixels go with the square of the scale; at least one step, to one pixel per CSS
// pixel at the least), so a slow phone settles within a second or two; five seconds of
// frames well inside it step it back up, one step at a time.
void WebWindow::pace(double now_ms) {
    const double canvas_ratio = m_pixels.x / std::max(1.0, static_cast<double>(m_css.x));
    if (m_options.scene_pixel_ratio > 0.0) {
        m_scene_ratio = m_options.scene_pixel_ratio;
        return;
    }
    if (m_scene_ratio <= 0.0 || m_scene_ratio > canvas_ratio) m_scene_ratio = canvas_ratio;
    const double since = now_ms - m_last_frame_ms;
    m_last_frame_ms = now_ms;
    // A hidden page, a covered game or a stall (a load, a tab switch) says nothing of the pace.
    if (m_engine.in_background() || since <= 0.0 || since > 250.0) {
        forget_pace();
        return;
    }
    m_intervals.push_back(since);
    m_judged_ms += since;
    constexpr double step = 0.25, floor_ratio = 1.0, display_ms = 1000.0 / 60.0;
    const std::size_t window = m_intervals.size() - m_judged;
    if (m_judged_ms >= 500.0 && window >= 8) {
        std::vector<double> last(m_intervals.begin() + static_cast<std::ptrdiff_t>(m_judged), m_intervals.end());
        std::nth_element(last.begin(), last.begin() + last.size() / 2, last.end());
        const double median = last[last.size() / 2];
        m_judged = m_intervals.size();
        m_judged_ms = 0.0;
        if (median > 18.5 && m_scene_ratio > floor_ratio) {
            const double asked = std::floor(m_scene_ratio * std::sqrt(display_ms / median) / step) * step;
            m_scene_ratio = std::max(floor_ratio, std::min(m_scene_ratio - step, asked));
            forget_pace();
            m_engine.log().info("[web] frames behind: the scene drawn at {:.2f} pixels per CSS pixel", m_scene_ratio);
            return;
        }
    }
    if (m_intervals.size() >= 300) {
        std::vector<double> v = m_intervals;
        std::nth_element(v.begin(), v.begin() + v.size() * 95 / 100, v.end());
        if (v[v.size() * 95 / 100] < 17.5 && m_scene_ratio < canvas_ratio) {
            m_scene_ratio = std::min(canvas_ratio, m_scene_ratio + step);
            m_engine.log().info("[web] frames on time: the scene drawn at {:.2f} pixels per CSS pixel", m_scene_ratio);
        }
        forget_pace();
    }
}

// After a change of scale or a pause the frames before say nothing of those to come.
void WebWindow::forget_pace() {
    m_intervals.clear();
    m_judged = 0;
    m_judged_ms = 0.0;
}

void WebWindow::frame(double dt) {
    // The clips play through the page only once the browser lets sound start; until then
    // the audio system keeps its voices moving by frames, as without a sound card.
    const bool running = web_audio_state() != 0;
    if (running != m_audio_running) {
        m_audio_running = running;
        m_engine.audio().set_device_driven(running);
        web_audio_enable(running ? 1 : 0);
        if (running) m_engine.log().info("[web] audio started by the first touch");
    }
    const bool turned = web_turned() != 0;
    if (turned != m_turned) {
        m_turned = turned;
        set_background(m_hidden || m_turned);
    }
    fit_canvas();
    pace(emscripten_get_now());
    m_overlay = m_options.ad_overlay ? m_options.ad_overlay() : AdOverlayState{};
    RoutedInput routed;
    if (!m_engine.in_background()) {
        for (const Pointer& p : m_pending) {
            switch (p.kind) {
            case Pointer::press: m_router.press(p.source, p.at, m_css, m_overlay, routed); break;
            case Pointer::move: m_router.move(p.source, p.at, routed); break;
            case Pointer::release: m_router.release(p.source, p.at, m_css, m_overlay, routed); break;
            }
        }
    }
    m_pending.clear();
    for (const PointerEvent& p : routed.game) m_engine.input().queue(p);
    if (routed.close_ad && m_options.ad_close) m_options.ad_close();
    if (routed.click_ad && m_options.ad_click) m_options.ad_click();
    if (routed.click_banner && m_options.banner_click) m_options.banner_click();

    m_engine.input().set_screen_size(m_css);
    m_drawn = false;
    m_engine.step(dt);
    if (!m_drawn) render();
    ++m_frames;
}

}  // namespace nf::frontend
