#pragma once
// UI model: components on game objects under a UiCanvas. Coordinates are canvas units of
// the 1080 × 1920 reference (origin top-left, y down), scaled to the window by height.
//
// Layout: an element's rect sits in its parent's rect (or the canvas) by anchors and
// pivot, like a stretchable rect layout; its offset is the object's local position
// (x, y), so the ordinary tweens and transforms move UI too. local_scale (x, y) scales
// the drawn rect about the pivot (for pop animations). Draw order is hierarchy order.

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace nf {

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class UiCanvas final : public Component {
public:
    static constexpr glm::vec2 reference{1080.0f, 1920.0f};
    int sort_order = 0;  // higher draws on top

    // Every canvas that exists, in no order: the hit test runs on every pointer event and
    // finds its few canvases here instead of walking the whole scene.
    UiCanvas();
    UiCanvas(const UiCanvas& other);
    UiCanvas& operator=(const UiCanvas&) = default;
    ~UiCanvas() override;
    static const std::vector<UiCanvas*>& all();
};

class UiRect final : public Component {
public:
    glm::vec2 anchor_min{0.5f};
    glm::vec2 anchor_max{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 size{100.0f};  // size delta: added to the anchored span

    // Convenience setups.
    void place(glm::vec2 anchor, glm::vec2 offset, glm::vec2 sz, glm::vec2 piv = {0.5f, 0.5f});
    void stretch(glm::vec2 inset_min = {0, 0}, glm::vec2 inset_max = {0, 0});

    // The rect in canvas units, scale applied.
    Rect rect() const;
};

enum class UiShape { rect, rounded, circle, icon };

class UiImage final : public Component {
public:
    glm::vec4 color{1.0f};
    UiShape shape = UiShape::rounded;
    float corner_radius = 24.0f;  // canvas units, for rounded
    std::string icon;             // icon name the frontend draws (coin, lock, check, sound_on…)
    glm::vec4 outline_color{0.0f};
    float outline = 0.0f;
    bool hollow = false;          // the outline band alone, the inside left clear (an edge glow)
    bool raycast_target = false;  // blocks the pointer for what lies beneath
};

enum class TextAlign { left, center, right };

class UiText final : public Component {
public:
    std::string text;
    float font_size = 60.0f;  // canvas units
    glm::vec4 color{1.0f};
    TextAlign align = TextAlign::center;
    bool shadow = true;
};

class UiButton final : public Component {
public:
    bool interactable = true;
    // A full-screen start control fires on press, so the touch is already held when
    // play begins; ordinary buttons fire on release over the same button.
    bool fire_on_press = false;

    void add_listener(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }
    void clear_listeners() { m_listeners.clear(); }
    std::size_t listener_count() const { return m_listeners.size(); }
    void click();  // runs every listener, in the order they were added
    bool pressed() const { return m_pressed; }

private:
    friend class UiSystem;
    std::vector<std::function<void()>> m_listeners;
    bool m_pressed = false;
};

class UiSlider final : public Component {
public:
    float min_value = 0.0f;
    float max_value = 1.0f;
    float value = 0.0f;
    glm::vec4 fill_color{0.3f, 0.8f, 0.4f, 1.0f};
    glm::vec4 back_color{0.1f, 0.1f, 0.1f, 0.6f};
    float normalized() const { return max_value > min_value ? (value - min_value) / (max_value - min_value) : 0.0f; }
};

// An on-screen stick, found by its object's name. A press inside its rect grabs it; the
// axes follow the finger within `radius` canvas units and return to zero on release.
class Joystick final : public Component {
public:
    float radius = 160.0f;
    float horizontal() const { return m_axes.x; }
    float vertical() const { return m_axes.y; }  // up is positive
    glm::vec2 axes() const { return m_axes; }
    bool held() const { return m_finger >= 0; }
    glm::vec2 knob_offset() const { return m_axes * radius * glm::vec2(1, -1); }  // canvas units

private:
    friend class UiSystem;
    glm::vec2 m_axes{0.0f};
    glm::vec2 m_center{0.0f};
    int m_finger = -1;
};

}  // namespace nf
