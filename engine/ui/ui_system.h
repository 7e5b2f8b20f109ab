#pragma once
// UI dispatch and hit-testing. Runs after the frame calls of the frame in which pointer
// events arrived, so no component sees a press and the state change it caused in one
// frame. Raw pointer reads (Input) still see touches that a control took.

#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/ui.h"

namespace nf {

class Engine;

class UiSystem {
public:
    // Canvas size in canvas units for a screen in pixels (scaled by height).
    static glm::vec2 canvas_size(glm::vec2 screen);
    static float canvas_scale(glm::vec2 screen) { return screen.y / UiCanvas::reference.y; }
    glm::vec2 canvas_size() const { return m_canvas; }
    glm::vec2 screen_to_canvas(glm::vec2 screen_px) const { return screen_px / m_scale; }
    glm::vec2 canvas_to_screen(glm::vec2 canvas) const { return canvas * m_scale; }

    // Every visible UI element in draw order (canvases by sort order, then hierarchy).
    std::vector<GameObject*> draw_list(const Engine& engine) const;
    // The button that a press at this canvas point would reach, or nullptr (nothing
    // there, or an opaque panel above it).
    UiButton* button_at(const Engine& engine, glm::vec2 canvas_point) const;
    // A press at this screen point would land on a visible interactive control (a button
    // that clicks on release, a joystick): the UI takes it from the game. A control that
    // fires on press (a level's full-screen start) does not: its touch is play's first.
    bool claims_press(const Engine& engine, glm::vec2 screen_px) const;
    // True when the last press landed on a UI element that takes the pointer.
    bool pointer_over_ui() const { return m_over_ui; }

    // Engine.
    void set_screen(glm::vec2 screen);
    void dispatch(Engine& engine);
    // Lets go of every held control without a click (the app went to the background
    // with a finger down: that finger's release will never arrive).
    void cancel_presses();

private:
    GameObject* hit(const Engine& engine, glm::vec2 canvas_point) const;
    struct Press {
        int finger;
        Handle<UiButton> button;
        Handle<Joystick> stick;
    };
    std::vector<Press> m_presses;
    glm::vec2 m_canvas{UiCanvas::reference};
    float m_scale = 1.0f;
    bool m_over_ui = false;
};

}  // namespace nf
