/*
 * Drives a whole engine from test code, with a fixed time per frame and a captured log. Pointer
 * calls only queue events, so a test must run a frame before the game can react to them. Button
 * taps look up the drawn object, convert its centre to screen coordinates and run that frame
 * themselves.
 */
#include "engine/testing/harness.h"

#include <cmath>

#include "engine/ui/ui.h"

namespace nf {

Harness::Harness(HarnessOptions options) : m_frame_time(options.frame_time) {
    EngineOptions eo;
    eo.store = options.store ? std::move(options.store) : std::make_unique<MemoryStore>();
    eo.seed = options.seed;
    auto log = std::make_shared<Log>(false);
    log->enable_capture();
    eo.log = std::move(log);
    m_engine = std::make_unique<Engine>(std::move(eo));
    m_engine->input().set_screen_size(options.screen);
    m_engine->ui().set_screen(options.screen);
}

void Harness::load(int build_index) {
    m_engine->scenes().load(build_index);
    run_frames(1);
}

void Harness::load(std::string_view name) {
    m_engine->scenes().load(name);
    run_frames(1);
}

void Harness::run_frames(int n) {
    for (int i = 0; i < n; ++i) m_engine->step(m_frame_time);
}

void Harness::run_for(double seconds) {
    // Rounds up to whole frames, but the small tolerance absorbs floating-point error: a quotient
    // of 3.0000000001 gives 3 frames, not 4.
    const int frames = static_cast<int>(std::ceil(seconds / m_frame_time - 1e-6));
    run_frames(frames);
}

bool Harness::run_until(const std::function<bool()>& predicate, double max_seconds) {
    const int frames = static_cast<int>(std::ceil(max_seconds / m_frame_time));
    // The predicate is tested before each step and once more after the last, so a limit of zero
    // still tests it once without stepping.
    for (int i = 0; i < frames; ++i) {
        if (predicate()) return true;
        m_engine->step(m_frame_time);
    }
    return predicate();
}

void Harness::press(glm::vec2 p, int finger) {
    m_last_pointer = p;
    m_engine->input().queue({PointerAction::press, finger, p});
}

void Harness::move(glm::vec2 p, int finger) {
    m_last_pointer = p;
    m_engine->input().queue({PointerAction::move, finger, p});
}

// A release carries no position of its own and reuses the one last given to press or move.
void Harness::release(int finger) { m_engine->input().queue({PointerAction::release, finger, m_last_pointer}); }

void Harness::tap(glm::vec2 p) {
    press(p);
    release();
}

void Harness::press_canvas(glm::vec2 canvas, int finger) { press(m_engine->ui().canvas_to_screen(canvas), finger); }
void Harness::tap_canvas(glm::vec2 canvas) { tap(m_engine->ui().canvas_to_screen(canvas)); }

std::optional<glm::vec2> Harness::button_screen_point(std::string_view name) {
    for (GameObject* g : m_engine->ui().draw_list(*m_engine))
        if (g->name() == name)
            if (auto* r = g->get_component<UiRect>()) return m_engine->ui().canvas_to_screen(r->rect().center());
    return std::nullopt;
}

bool Harness::tap_button(std::string_view name) {
    auto p = button_screen_point(name);
    if (!p) return false;
    tap(*p);
    run_frames(1);
    return true;
}

}  // namespace nf
