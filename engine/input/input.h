#pragma once
// Pointer and touch state for one frame. The platform (window frontend, scripted input,
// tests) queues events; the engine applies them at the start of each frame. The mouse
// acts as one touch (finger 0). Positions are screen pixels, origin top-left, y down.

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace nf {

enum class PointerAction { press, move, release };

struct PointerEvent {
    PointerAction action = PointerAction::press;
    int finger = 0;
    glm::vec2 position{0.0f};  // screen pixels
};

enum class TouchPhase { began, moved, stationary, ended };

struct Touch {
    int finger = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    TouchPhase phase = TouchPhase::began;
};

class Input {
public:
    // Any time during a frame; applied at the start of the next frame, in order.
    void queue(const PointerEvent& event) { m_queued.push_back(event); }

    // Primary pointer (the first finger down, or the mouse).
    bool pointer_down() const { return m_down_this_frame; }  // went down this frame
    bool pointer_up() const { return m_up_this_frame; }      // went up this frame
    bool pointer_held() const { return m_held; }             // down now
    glm::vec2 pointer_position() const { return m_position; }
    glm::vec2 pointer_delta() const { return m_delta; }

    int touch_count() const { return static_cast<int>(m_touches.size()); }
    const std::vector<Touch>& touches() const { return m_touches; }

    glm::vec2 screen_size() const { return m_screen; }
    void set_screen_size(glm::vec2 size) { m_screen = size; }

    // The events applied this frame, in order (the UI dispatch walks them).
    const std::vector<PointerEvent>& frame_events() const { return m_frame_events; }

    // Engine: applies the queued events as this frame's state.
    void begin_frame();
    // Engine: which presses belong to the UI alone. A press for which this answers true
    // (it begins on a visible interactive control) is kept out of the pointer and touch
    // state above until that finger lifts: a tap on the mute button is not a step of the
    // game. Its events still reach the UI through frame_events().
    void set_ui_claim(std::function<bool(glm::vec2 screen_px)> claims) { m_ui_claims = std::move(claims); }
    // Forgets held touches (the window lost focus with a finger down).
    void reset();

private:
    bool claimed(int finger) const;
    std::function<bool(glm::vec2)> m_ui_claims;
    std::vector<int> m_claimed;  // fingers whose press a UI control took
    std::vector<PointerEvent> m_queued;
    std::vector<PointerEvent> m_frame_events;
    std::vector<Touch> m_touches;  // fingers down, or released this frame (phase ended)
    glm::vec2 m_screen{1080.0f, 1920.0f};
    glm::vec2 m_position{0.0f};
    glm::vec2 m_delta{0.0f};
    int m_primary = -1;
    bool m_down_this_frame = false;
    bool m_up_this_frame = false;
    bool m_held = false;
};

}  // namespace nf
