#pragma once
// Headless test harness: an engine on a virtual clock with an in-memory store and a
// capturing log, run at a fixed frame time, driven with scripted pointer input.
//
//   nf::Harness h;
//   h.engine().scenes().add_scene("Level", build_level);
//   h.load(0);                    // loads and runs the frame that builds it
//   h.press_canvas({540, 960});   // a touch at the canvas centre, held
//   h.run_for(2.0);               // two seconds of game time
//   h.release();
//   EXPECT_TRUE(h.log().contains("TurnHead"));

#include <memory>
#include <string_view>

#include "engine/engine.h"
#include "engine/store/memory_store.h"

namespace nf {

struct HarnessOptions {
    double frame_time = 1.0 / 60.0;
    std::uint64_t seed = 1;
    glm::vec2 screen{1080.0f, 1920.0f};
    std::unique_ptr<KeyValueStore> store;  // nullptr: a fresh MemoryStore
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});

    Engine& engine() { return *m_engine; }
    Log& log() { return m_engine->log(); }
    KeyValueStore& store() { return m_engine->store(); }
    VirtualClock& clock() { return *m_engine->virtual_clock(); }
    double frame_time() const { return m_frame_time; }

    // Requests the load and runs one frame, so the scene exists (not yet started).
    void load(int build_index);
    void load(std::string_view name);

    void run_frames(int n);
    // Runs whole frames until at least `seconds` of frame time have passed.
    void run_for(double seconds);
    // Runs frames until the predicate holds or max_seconds pass; true if it held.
    bool run_until(const std::function<bool()>& predicate, double max_seconds);

    // Pointer input in screen pixels (queued; applied at the next frame).
    void press(glm::vec2 screen_px, int finger = 0);
    void move(glm::vec2 screen_px, int finger = 0);
    void release(int finger = 0);
    void tap(glm::vec2 screen_px);  // press and release within the next frame
    // The same in canvas units (1080 × 1920 reference).
    void press_canvas(glm::vec2 canvas, int finger = 0);
    void tap_canvas(glm::vec2 canvas);
    // Taps the centre of the active UI button of that object name and runs the frame in
    // which it fires. False (and no input) when no such button is visible.
    bool tap_button(std::string_view name);
    // Screen centre of a named UI element, if it is visible.
    std::optional<glm::vec2> button_screen_point(std::string_view name);

private:
    std::unique_ptr<Engine> m_engine;
    double m_frame_time;
    glm::vec2 m_last_pointer{0.0f};
};

}  // namespace nf
