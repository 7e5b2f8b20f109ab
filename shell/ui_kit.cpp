/*
 * Builds UI elements as children of a given parent and animates some of them. rect makes the
 * placed object that panel, label, icon and button add their components to; button also nests a
 * face that holds the optional icon and label. set_available recolours such a button and keeps its
 * state in a ButtonLook, which is_available reads.
 */
#include "shell/ui_kit.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace game::ui {

namespace {
glm::vec4 darker(glm::vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
}  // namespace

nf::GameObject* rect(nf::Engine& e, nf::GameObject& parent, std::string_view name, const UiPlace& place) {
    nf::GameObject* g = e.create_object(std::string(name), &parent);
    g->add_component<nf::UiRect>()->place(place.anchor, place.offset, place.size, place.pivot);
    return g;
}

nf::GameObject* panel(nf::Engine& e, nf::GameObject& parent, std::string_view name, const UiPlace& place,
                      const PanelStyle& style) {
    nf::GameObject* g = rect(e, parent, name, place);
    auto* img = g->add_component<nf::UiImage>();
    img->color = style.color;
    img->shape = style.radius > 0.0f ? nf::UiShape::rounded : nf::UiShape::rect;
    img->corner_radius = style.radius;
    return g;
}

nf::GameObject* fill(nf::Engine& e, nf::GameObject& parent, std::string_view name, glm::vec4 color, nf::UiShape shape) {
    nf::GameObject* g = e.create_object(std::string(name), &parent);
    g->add_component<nf::UiRect>()->stretch();
    auto* img = g->add_component<nf::UiImage>();
    img->color = color;
    img->shape = shape;
    return g;
}

nf::UiText* label(nf::Engine& e, nf::GameObject& parent, std::string_view name, std::string_view text,
                  const UiPlace& place, const LabelStyle& style) {
    nf::GameObject* g = rect(e, parent, name, place);
    auto* t = g->add_component<nf::UiText>();
    t->text = std::string(text);
    t->font_size = style.font_size;
    t->color = style.color;
    t->align = style.align;
    t->shadow = style.shadow;
    return t;
}

nf::UiImage* icon(nf::Engine& e, nf::GameObject& parent, std::string_view name, std::string_view icon_name,
                  const UiPlace& place, glm::vec4 color) {
    nf::GameObject* g = rect(e, parent, name, place);
    auto* img = g->add_component<nf::UiImage>();
    img->shape = nf::UiShape::icon;
    img->icon = std::string(icon_name);
    img->color = color;
    return img;
}

nf::GameObject* button(nf::Engine& e, nf::GameObject& parent, std::string_view name, std::string_view text,
                       const UiPlace& place, const ButtonStyle& style) {
    const glm::vec2 size = place.size;
    nf::GameObject* g = rect(e, parent, name, place);
    // The rim is the button's own image; the face sits on it, lifted by a few units, so
    // the button reads as something to press.
    auto* rim = g->add_component<nf::UiImage>();
    rim->color = darker(style.color, 0.72f);
    rim->shape = nf::UiShape::rounded;
    rim->corner_radius = style.radius;
    g->add_component<nf::UiButton>();

    // set_available finds this child by the name "Face"; under another name the face would keep
    // its colour when the button turns grey.
    nf::GameObject* face = e.create_object("Face", g);
    face->add_component<nf::UiRect>()->stretch({0.0f, 0.0f}, {0.0f, 10.0f});
    auto* img = face->add_component<nf::UiImage>();
    img->color = style.color;
    img->shape = nf::UiShape::rounded;
    img->corner_radius = style.radius;

    // A button 120 high gets a 62.4 icon; the 96 cap takes over above a height of about 185.
    const float icon_size = std::min(size.y * 0.52f, 96.0f);
    const bool has_text = !text.empty();
    if (!style.icon.empty()) {
        const glm::vec2 anchor_icon = has_text ? glm::vec2{0.0f, 0.5f} : glm::vec2{0.5f, 0.5f};
        // The icon hangs by its centre, so half its size is added to leave 34 units at its left:
        // 31.2 + 34 = 65.2 for a 62.4 icon.
        const glm::vec2 off = has_text ? glm::vec2{icon_size * 0.5f + 34.0f, -5.0f} : glm::vec2{0.0f, -5.0f};
        icon(e, *face, "Icon", style.icon, {.anchor = anchor_icon, .offset = off, .size = {icon_size, icon_size}}, style.text_color);
    }
    if (has_text) {
        // Width the icon takes from the label. Moving the label's centre by half of it centres the
        // text in the rest: a 62.4 icon gives 92.4, a shift of 46.2, and a label 287.6 wide on a
        // 400-wide button.
        const float left = style.icon.empty() ? 0.0f : icon_size + 30.0f;
        auto* t = label(e, *face, "Label", text, {.anchor = {0.5f, 0.5f}, .offset = {left * 0.5f, -5.0f}, .size = {size.x - left - 20.0f, size.y}}, {.font_size = style.font_size, .color = style.text_color});
        t->shadow = true;
    }
    return g;
}

void set_available(nf::GameObject& button, bool available) {
    auto* rim = button.get_component<nf::UiImage>();
    nf::GameObject* face_obj = button.find_child("Face");
    auto* face = face_obj ? face_obj->get_component<nf::UiImage>() : nullptr;
    auto* look = button.get_component<ButtonLook>();
    // The new ButtonLook starts as available, so a first call with true returns below without
    // touching a colour.
    if (!look) {
        look = button.add_component<ButtonLook>();
        if (rim) look->rim = rim->color;
        if (face) look->face = face->color;
    }
    if (look->available == available) return;
    // The colours are read again at each switch to unavailable, so a recolouring made while
    // available is kept. The early return above matters here: a second call with false would
    // otherwise store the greys as the button's own.
    if (!available) {
        if (rim) look->rim = rim->color;
        if (face) look->face = face->color;
    }
    look->available = available;
    constexpr glm::vec4 grey_rim{0.50f, 0.50f, 0.56f, 1.0f}, grey_face{0.70f, 0.70f, 0.75f, 1.0f};
    if (rim) rim->color = available ? look->rim : grey_rim;
    if (face) face->color = available ? look->face : grey_face;
}

bool is_available(const nf::GameObject& button) {
    // A button that set_available never touched has no ButtonLook and counts as available.
    const auto* look = button.get_component<ButtonLook>();
    return !look || look->available;
}

}  // namespace game::ui

namespace game::ui {

// The scale comes from the clock and replaces the x and y scale set before. With the defaults it
// peaks at 1.06 at 0.3 s and dips to 0.94 at 0.9 s; the 0.05 floor prevents a division by zero.
void Pulse::update() {
    const double t = engine().time().time;
    const float s = 1.0f + amount * static_cast<float>(std::sin(t * 6.283185307179586 / std::max(0.05f, period)));
    transform().set_local_scale({s, s, 1.0f});
}

void Turntable::update() {
    transform().rotate({0.0f, degrees_per_second * static_cast<float>(engine().time().delta), 0.0f});
}

}  // namespace game::ui
