#pragma once
// Small builders for the shell's UI, so every screen shares one look: rounded buttons
// with a darker rim, a white label with a shadow, an icon on the left, one palette.

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace nf { class Engine; }

namespace game::ui {

namespace palette {
inline constexpr glm::vec4 ink{0.10f, 0.11f, 0.20f, 1.0f};         // dark navy: panels, pills
inline constexpr glm::vec4 ink_soft{0.10f, 0.11f, 0.20f, 0.72f};
inline constexpr glm::vec4 dim{0.03f, 0.03f, 0.08f, 0.62f};        // behind result panels
inline constexpr glm::vec4 card{0.98f, 0.97f, 1.0f, 1.0f};         // result cards, shop sheet
inline constexpr glm::vec4 card_line{0.86f, 0.84f, 0.93f, 1.0f};
inline constexpr glm::vec4 pink{0.93f, 0.20f, 0.47f, 1.0f};        // the game's accent
inline constexpr glm::vec4 green{0.18f, 0.78f, 0.42f, 1.0f};       // go / next / equip
inline constexpr glm::vec4 orange{1.0f, 0.58f, 0.16f, 1.0f};       // retry
inline constexpr glm::vec4 gold{1.0f, 0.80f, 0.20f, 1.0f};         // cash
inline constexpr glm::vec4 violet{0.47f, 0.33f, 0.93f, 1.0f};      // watch an ad
inline constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 text_dark{0.16f, 0.15f, 0.27f, 1.0f};
inline constexpr glm::vec4 clear{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace palette

// A rect placed at an anchor of its parent (offset from that anchor, pivot as given).
nf::GameObject* rect(nf::Engine& e, nf::GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 offset,
                     glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
// The same with a filled shape.
nf::GameObject* panel(nf::Engine& e, nf::GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 offset,
                      glm::vec2 size, glm::vec4 color, float radius = 36.0f, glm::vec2 pivot = {0.5f, 0.5f});
// A full-size child filling its parent.
nf::GameObject* fill(nf::Engine& e, nf::GameObject& parent, std::string_view name, glm::vec4 color,
                     nf::UiShape shape = nf::UiShape::rect);
nf::UiText* label(nf::Engine& e, nf::GameObject& parent, std::string_view name, std::string_view text, float font_size,
                  glm::vec4 color, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size,
                  nf::TextAlign align = nf::TextAlign::center);
nf::UiImage* icon(nf::Engine& e, nf::GameObject& parent, std::string_view name, std::string_view icon_name,
                  glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, glm::vec4 color = palette::white);

struct ButtonStyle {
    glm::vec4 color = palette::green;
    std::string_view icon;      // drawn left of the label, or centred without one
    float font_size = 64.0f;
    float radius = 44.0f;
    glm::vec4 text_color = palette::white;
};
// A rounded button with a darker rim, icon and label.
nf::GameObject* button(nf::Engine& e, nf::GameObject& parent, std::string_view name, std::string_view text,
                       glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, const ButtonStyle& style);

}  // namespace game::ui

namespace game::ui {

// Breathes a UI element's scale (the start hint, the win glow) on game time.
class Pulse final : public nf::Component {
public:
    float amount = 0.06f;  // scale swing either side of 1
    float period = 1.2f;   // seconds per breath
    void update() override;
};

// Turns a 3D object slowly about Y (the shop's display figure).
class Turntable final : public nf::Component {
public:
    float degrees_per_second = 28.0f;
    void update() override;
};

}  // namespace game::ui
