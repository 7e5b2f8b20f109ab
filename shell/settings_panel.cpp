/*
 * Builds the gear and a hidden overlay with a card of switches, and keeps what the card shows in
 * step with the settings store. add_settings makes all the objects, hands their handles to a
 * SettingsPanel component and wires the taps: the gear opens, the close control hides, a row
 * toggles. The panel keeps no on/off values of its own; opening and toggling both repaint the rows
 * from the store through show_state. A row has no final look until that runs, so the panel has to
 * be shown through Open rather than by activating its object.
 */
#include "shell/settings_panel.h"

#include <string>

#include "engine/engine.h"
#include "engine/scene/bind.h"
#include "scenes/kit/palette.h"
#include "shell/ui_kit.h"
#include "shell/ui_names.h"

namespace game {

namespace {

namespace names = ui_names;

// Ink on cream; a switch that is on is mint (one of the nine, not a signal colour).
constexpr glm::vec4 cream = kit::palette::cream;
constexpr glm::vec4 ink = kit::palette::ink;
constexpr glm::vec4 mint = kit::palette::mint;
constexpr glm::vec4 row_face = kit::palette::hex(0xF9EAD5);  // cream a shade deeper, so a row reads as a control
constexpr glm::vec4 track_off = kit::palette::faded(kit::palette::ink, 0.28f);
constexpr glm::vec4 backdrop = kit::palette::faded(kit::palette::ink, 0.62f);

constexpr glm::vec2 card_size{960.0f, 1180.0f};
constexpr float row_height = 170.0f;  // a whole row is the button
// Leaves a gap of 30 between rows. Four rows end at 290 + 3 * 200 + 170 = 1060, inside the card's
// 1180; a fifth would end at 1260, so the card must grow with it.
constexpr float row_step = 200.0f;
constexpr float first_row = 290.0f;  // from the card's top
constexpr glm::vec2 track_size{200.0f, 104.0f};
constexpr float knob_size = 84.0f;
// 48 here, the centre of the pill's round end. The knob then reaches 48 + 42 = 90 of the half
// width 100, the same gap of 10 it has above and below.
constexpr float knob_travel = (track_size.x - track_size.y) * 0.5f;  // centre to either end

// Radius and icon size both come from the height, so the place should be square: 140 gives an icon
// of 78.4. The caller attaches the tap.
nf::GameObject* round_button(nf::Engine& e, nf::GameObject& parent, std::string_view name, const ui::UiPlace& place,
                             glm::vec4 back, std::string_view icon_name, glm::vec4 icon_color) {
    nf::GameObject* g = ui::panel(e, parent, name, place, {.color = back, .radius = place.size.y * 0.5f});
    g->get_component<nf::UiImage>()->shape = nf::UiShape::circle;
    g->add_component<nf::UiButton>();
    const float s = place.size.y * 0.56f;
    ui::icon(e, *g, "Icon", icon_name, {.anchor = {0.5f, 0.5f}, .size = {s, s}}, icon_color);
    return g;
}

// Builds a row centred at y, measured down from the card's top edge. The row object takes the
// switch's name, by which add_settings finds it again to attach the tap.
SettingsPanel::Row switch_row(nf::Engine& e, nf::GameObject& card, const settings::SwitchInfo& s, float y) {
    nf::GameObject* row = ui::panel(
        e, card, s.name, {.anchor = {0.5f, 0.0f}, .offset = {0.0f, y}, .size = {card_size.x - 100.0f, row_height}},
        {.color = row_face, .radius = row_height * 0.5f});
    row->add_component<nf::UiButton>();
    ui::label(e, *row, "Label", s.label,
              {.anchor = {0.0f, 0.5f}, .offset = {60.0f, 0.0f}, .size = {560.0f, row_height}, .pivot = {0.0f, 0.5f}},
              {.font_size = 54.0f, .color = ink, .align = nf::TextAlign::left});
    nf::GameObject* track = ui::panel(
        e, *row, "Track", {.anchor = {1.0f, 0.5f}, .offset = {-40.0f, 0.0f}, .size = track_size, .pivot = {1.0f, 0.5f}},
        {.color = track_off, .radius = track_size.y * 0.5f});
    SettingsPanel::Row out{s.which, track->get_component<nf::UiImage>(), nullptr, nullptr};
    // Starts empty and in the track's middle; show_state writes the word and moves it to the side
    // away from the knob.
    out.state = ui::label(e, *track, "State", "", {.anchor = {0.5f, 0.5f}, .size = {track_size.x * 0.5f, track_size.y}},
                          {.font_size = 36.0f, .color = cream});
    nf::GameObject* knob = ui::panel(e, *track, "Knob", {.anchor = {0.5f, 0.5f}, .size = {knob_size, knob_size}},
                                     {.color = cream, .radius = knob_size * 0.5f});
    knob->get_component<nf::UiImage>()->shape = nf::UiShape::circle;
    out.knob = knob;
    return out;
}

}  // namespace

void SettingsPanel::Open() {
    // Repaint before showing, so the card never appears with the look of an earlier opening.
    show_state();
    if (auto* c = card.get()) c->set_active(true);
}

void SettingsPanel::Close() {
    if (auto* c = card.get()) c->set_active(false);
}

// Reads the object's own flag, so a hidden parent does not make this false; an empty handle does.
bool SettingsPanel::is_open() const {
    auto* c = card.get();
    return c && c->active_self();
}

void SettingsPanel::Toggle(settings::Switch which) {
    // The store changes first, because show_state reads it back to paint the rows.
    settings::toggle(engine(), which);
    show_state();
}

void SettingsPanel::show_state() {
    for (Row& r : rows) {
        const bool on = settings::is_on(engine(), r.which);
        // Told three ways: the knob's side, the word, and the track's colour.
        if (auto* k = r.knob.get()) k->transform().set_local_position({on ? knob_travel : -knob_travel, 0.0f, 0.0f});
        if (auto* t = r.track.get()) t->color = on ? mint : track_off;
        if (auto* t = r.state.get()) {
            t->text = std::string(on ? settings::on_text : settings::off_text);
            // The word sits at 0.9 of the knob's travel on the other side: 48 * 0.9 = 43.2 left of
            // centre when on, right of it when off.
            t->game_object().transform().set_local_position(
                {on ? -knob_travel * 0.9f : knob_travel * 0.9f, 0.0f, 0.0f});
            t->color = on ? cream : ink;
        }
    }
}

SettingsUi add_settings(nf::Engine& e, nf::GameObject& canvas, nf::GameObject& menu) {
    SettingsUi out;
    nf::GameObject* gear = round_button(e, menu, names::SettingsButton,
                                        {.anchor = {0.0f, 0.0f}, .offset = {110.0f, 150.0f}, .size = {140.0f, 140.0f}},
                                        cream, "settings", ink);
    gear->get_component<nf::UiImage>()->outline = 6.0f;
    gear->get_component<nf::UiImage>()->outline_color = ink;

    nf::GameObject* root = e.create_object(std::string(names::SettingsPanel), &canvas);
    root->add_component<nf::UiRect>()->stretch();
    auto* dim = root->add_component<nf::UiImage>();
    dim->shape = nf::UiShape::rect;
    dim->color = backdrop;
    // The backdrop has no listener, so a tap beside the card is taken but does not close it.
    dim->raycast_target = true;
    nf::GameObject* card =
        ui::panel(e, *root, "Card", {.anchor = {0.5f, 0.5f}, .offset = {0.0f, -60.0f}, .size = card_size},
                  {.color = cream, .radius = 72.0f});
    auto* card_img = card->get_component<nf::UiImage>();
    card_img->outline = 8.0f;
    card_img->outline_color = ink;
    ui::label(e, *card, "Title", settings::title,
              {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 120.0f}, .size = {600.0f, 120.0f}},
              {.font_size = 84.0f, .color = ink});
    nf::GameObject* close = round_button(
        e, *card, names::SettingsClose, {.anchor = {1.0f, 0.0f}, .offset = {-110.0f, 120.0f}, .size = {140.0f, 140.0f}},
        ink, "close", cream);

    auto* panel = root->add_component<SettingsPanel>();
    // The field holds the whole overlay, not the local card, so closing removes the dimming too.
    // The gear lives on the menu, outside this object, and can still be tapped while it is
    // inactive.
    panel->card = root;
    float y = first_row;
    for (const settings::SwitchInfo& s : settings::switches) {
        // Turns a row's top edge into its centre: the first row goes from 290 to 375, the next
        // from 490 to 575.
        panel->rows.push_back(switch_row(e, *card, s, y + row_height * 0.5f));
        y += row_step;
    }
    root->set_active(false);

    nf::Handle<SettingsPanel> h(panel);
    gear->get_component<nf::UiButton>()->add_listener(nf::bind(h, &SettingsPanel::Open));
    close->get_component<nf::UiButton>()->add_listener(nf::bind(h, &SettingsPanel::Close));
    for (const settings::SwitchInfo& s : settings::switches) {
        const settings::Switch which = s.which;
        // Looks the row up by the name switch_row gave it, so switch names must be unique among
        // the card's children. The listener holds a handle and its own copy of the switch, and
        // does nothing once the panel is gone.
        card->find_child(s.name)->get_component<nf::UiButton>()->add_listener([h, which] {
            if (auto* p = h.get()) p->Toggle(which);
        });
    }
    out.gear = gear;
    out.panel = panel;
    return out;
}

}  // namespace game
