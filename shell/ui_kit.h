#pragma once
// Small builders for the shell's UI, so every screen shares one look: rounded buttons
// with a darker rim, a white label with a shadow, an icon on the left, one palette.

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"
#include "scenes/kit/palette.h"

namespace nf { class Engine; }

namespace game::ui {

namespace palette {
// The UI's names for the game's colours (scenes/kit/palette.h).
namespace kp = kit::palette;
inline constexpr glm::vec4 ink = kp::ink;                      // panels, pills
inline constexpr glm::vec4 ink_soft = kp::faded(kp::ink, 0.78f);
inline constexpr glm::vec4 dim = kp::faded(kp::ink, 0.62f);    // behind result panels
inline constexpr glm::vec4 card = kp::cream;                   // result cards, shop sheet
inline constexpr glm::vec4 card_line{0.93f, 0.86f, 0.76f, 1.0f};  // cream, a shade darker
inline constexpr glm::vec4 pink = kp::rose;                    // the game's accent
inline constexpr glm::vec4 green = kp::safe;                   // go / next / equip
inline constexpr glm::vec4 orange = kp::tangerine;             // retry
inline constexpr glm::vec4 gold = kp::gold;                    // cash
inline constexpr glm::vec4 violet = kp::indigo;                // watch an ad
inline constexpr glm::vec4 white = kp::cream;                  // text on ink
inline constexpr glm::vec4 text_dark = kp::ink;                // text on cream
inline constexpr glm::vec4 clear{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace palette

// Where a UI element sits in its parent: the point of the parent it hangs from (0..1 on
// each axis, top-left origin), its offset from there in canvas units, its size, and the
// point of itself that sits there.
//     ui::rect(e, hud, "Timer", {.anchor = {0.0f, 0.0f}, .offset = {170.0f, 150.0f}, .size = {260.0f, 120.0f}});
struct UiPlace {
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 offset{0.0f, 0.0f};
    glm::vec2 size{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};
};

struct PanelStyle {
    glm::vec4 color = palette::ink_soft;
    float radius = 36.0f;  // rounded corners; 0 for a plain rect
};

struct LabelStyle {
    float font_size = 64.0f;
    glm::vec4 color = palette::white;
    nf::TextAlign align = nf::TextAlign::center;
    bool shadow = false;
};

// A rect placed in its parent.
nf::GameObject* rect(nf::Engine& e, nf::GameObject& parent, std::string_view name, const UiPlace& place);
// The same with a filled shape.
nf::GameObject* panel(nf::Engine& e, nf::GameObject& parent, std::string_view name, const UiPlace& place,
                      const PanelStyle& style = {});
// A full-size child filling its parent.
nf::GameObject* fill(nf::Engine& e, nf::GameObject& parent, std::string_view name, glm::vec4 color,
                     nf::UiShape shape = nf::UiShape::rect);
nf::UiText* label(nf::Engine& e, nf::GameObject& parent, std::string_view name, std::string_view text,
                  const UiPlace& place, const LabelStyle& style = {});
nf::UiImage* icon(nf::Engine& e, nf::GameObject& parent, std::string_view name, std::string_view icon_name,
                  const UiPlace& place, glm::vec4 color = palette::white);

struct ButtonStyle {
    glm::vec4 color = palette::green;
    std::string_view icon;      // drawn left of the label, or centred without one
    float font_size = 64.0f;
    float radius = 44.0f;
    glm::vec4 text_color = palette::white;
};
// A rounded button with a darker rim, icon and label.
nf::GameObject* button(nf::Engine& e, nf::GameObject& parent, std::string_view name, std::string_view text,
                       const UiPlace& place, const ButtonStyle& style);

// A button drawn as unavailable (greyed rim and face) still takes its tap, so it can
// answer why it did nothing; available again restores its own colours.
void set_available(nf::GameObject& button, bool available);
bool is_available(const nf::GameObject& button);

}  // namespace game::ui

namespace game::ui {

// Breathes a UI element's scale (the start hint, the win glow) on game time.
class Pulse final : public nf::Component {
public:
    float amount = 0.06f;  // scale swing either side of 1
    float period = 1.2f;   // seconds per breath
    void update() override;
};

// The colours an unavailable button had, to give them back.
class ButtonLook final : public nf::Component {
public:
    bool available = true;
    glm::vec4 rim{1.0f}, face{1.0f};
};

// Turns a 3D object slowly about Y (the shop's display figure).
class Turntable final : public nf::Component {
public:
    float degrees_per_second = 28.0f;
    void update() override;
};

}  // namespace game::ui
