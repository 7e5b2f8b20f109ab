/*
 * Builds the screen layer and the hair shop's display stage that a level scene starts with,
 * entirely in code. Small builders make one piece each (cash pill, result panel, shop slot, shop
 * sheet, display figure) and hand back the pointers that the main builder needs. That builder
 * creates the stage manager first, then the canvas and its panels, then stores the widgets in the
 * two managers and connects the buttons. Listeners hold handles, not pointers, so a press does
 * nothing for an object that is gone. Creation order matters: children made later lie over earlier
 * ones, and the shop's lists are indexed by hair style.
 */
#include "shell/level_scaffold.h"

#include <fmt/format.h>

#include "engine/scene/bind.h"

#include "engine/engine.h"
#include "shell/canvasmanager.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/hair_set.h"
#include "shell/display_figure.h"
#include "shell/gamemanager.h"
#include "shell/hair.h"
#include "shell/mute.h"
#include "shell/services.h"
#include "shell/texts.h"
#include "shell/ui_kit.h"
#include "shell/ui_names.h"

namespace game {

namespace {

using namespace ui;
namespace names = ui_names;

constexpr float sheet_height = 1130.0f;   // the shop sheet, from the bottom
constexpr float banner_strip = 170.0f;    // kept clear at the bottom for the banner
constexpr glm::vec3 display_spot{0.0f, -500.0f, 0.0f};  // out of every stage's sight

// The fallback set for list_skybox, used when the caller passes no skies and leaves default_skies
// on. Each call makes new materials, so two scaffolds never share one.
std::vector<std::shared_ptr<nf::SkyMaterial>> shell_skies() {
    auto sky = [](const char* name, glm::vec3 top, glm::vec3 horizon, glm::vec3 bottom) {
        auto s = std::make_shared<nf::SkyMaterial>();
        s->name = name;
        s->top = top;
        s->horizon = horizon;
        s->bottom = bottom;
        return s;
    };
    // The three colours of each entry run top, horizon, bottom.
    return {sky("Noon", {0.30f, 0.56f, 0.95f}, {0.80f, 0.90f, 1.00f}, {0.55f, 0.62f, 0.68f}),
            sky("Dusk", {0.34f, 0.25f, 0.62f}, {1.00f, 0.66f, 0.52f}, {0.45f, 0.35f, 0.45f}),
            sky("Mint", {0.22f, 0.62f, 0.66f}, {0.82f, 0.97f, 0.90f}, {0.50f, 0.62f, 0.60f}),
            sky("Blush", {0.60f, 0.45f, 0.85f}, {1.00f, 0.84f, 0.90f}, {0.60f, 0.55f, 0.65f})};
}

// Returns the text, not the pill, because callers only need to change the number. The pivot is at
// the middle of the right edge, so the offset counts from there: anchor {1, 0} with offset {-40,
// 150} leaves 40 units between the pill and the screen's right edge and centres it 150 below the
// top.
nf::UiText* cash_pill(nf::Engine& e, nf::GameObject& parent, std::string_view text_name, glm::vec2 anchor,
                      glm::vec2 offset, glm::vec4 color) {
    nf::GameObject* pill = panel(e, parent, std::string(text_name) + "Pill", {.anchor = anchor, .offset = offset, .size = {300.0f, 110.0f}, .pivot = {1.0f, 0.5f}}, {.color = color, .radius = 55.0f});
    icon(e, *pill, "Coin", "coin", {.anchor = {0.0f, 0.5f}, .offset = {58.0f, 0.0f}, .size = {80.0f, 80.0f}}, palette::gold);
    auto* t = label(e, *pill, text_name, "0", {.anchor = {1.0f, 0.5f}, .offset = {-32.0f, 0.0f}, .size = {190.0f, 100.0f}}, {.font_size = 62.0f, .color = palette::white, .align = nf::TextAlign::right});
    // The text gets the same right-hand pivot as the pill, set afterwards on its rect. Its right
    // edge then stays 32 units inside the pill and a longer number grows to the left, toward the
    // coin.
    t->game_object().get_component<nf::UiRect>()->pivot = {1.0f, 0.5f};
    return t;
}

// Makes the frame that the win and fail panels share: a dimmed full-screen panel holding a card
// with ribbon and badge. The caller fills the lower part through card_out, which is written
// without a check and must not be null. Passing glow_out asks for the halo; leaving it null skips
// it.
nf::GameObject* result_panel(nf::Engine& e, nf::GameObject& canvas, std::string_view name, std::string_view ribbon_text,
                             glm::vec4 ribbon, std::string_view badge_icon, nf::GameObject** card_out,
                             nf::GameObject** glow_out = nullptr) {
    nf::GameObject* p = e.create_object(std::string(name), &canvas);
    p->add_component<nf::UiRect>()->stretch();
    auto* dim = p->add_component<nf::UiImage>();
    dim->color = palette::dim;
    dim->shape = nf::UiShape::rect;
    dim->raycast_target = true;  // the level below takes no touches while a result shows
    nf::GameObject* card = panel(e, *p, "Card", {.anchor = {0.5f, 0.5f}, .offset = {0.0f, -20.0f}, .size = {860.0f, 880.0f}}, {.color = palette::card, .radius = 64.0f});
    auto* card_img = card->get_component<nf::UiImage>();
    card_img->outline = 8.0f;
    card_img->outline_color = palette::card_line;
    // Anchored to the card's top edge with no offset, so the 150-high ribbon straddles that edge,
    // half above the card and half on it.
    nf::GameObject* rib = panel(e, *card, "Ribbon", {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 0.0f}, .size = {760.0f, 150.0f}}, {.color = ribbon, .radius = 48.0f});
    label(e, *rib, "RibbonText", ribbon_text, {.anchor = {0.5f, 0.5f}, .offset = {0.0f, -4.0f}, .size = {720.0f, 140.0f}}, {.font_size = 76.0f, .color = palette::white});
    if (glow_out) {
        // A golden halo around the badge, drawn before it.
        nf::GameObject* glow = panel(e, *card, ui_names::GlowWin, {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 320.0f}, .size = {420.0f, 420.0f}}, {.color = {1.0f, 0.84f, 0.25f, 0.55f}, .radius = 210.0f});
        glow->get_component<nf::UiImage>()->shape = nf::UiShape::circle;
        glow->add_component<Pulse>()->amount = 0.07f;
        *glow_out = glow;
    }
    // Same anchor and offset as the halo, so the two are concentric: 420 against 250 across leaves
    // a ring of 85 units showing around the badge. Move one and the other has to follow.
    nf::GameObject* badge = panel(e, *card, "Badge", {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 320.0f}, .size = {250.0f, 250.0f}}, {.color = ribbon, .radius = 125.0f});
    badge->get_component<nf::UiImage>()->shape = nf::UiShape::circle;
    icon(e, *badge, "BadgeIcon", badge_icon, {.anchor = {0.5f, 0.5f}, .offset = {0.0f, 0.0f}, .size = {150.0f, 150.0f}});
    // Hidden only as a whole; card, badge and halo stay active themselves, so activating the panel
    // brings them all back.
    p->set_active(false);
    *card_out = card;
    return p;
}

// The cash on a result panel, where the reward's coins land (the gameplay panel with the
// HUD's own counter is hidden while a result shows).
class CashMirror final : public nf::Component {
public:
    nf::Handle<nf::UiText> text;
    // Reads the manager anew each time instead of keeping a pointer to it. If the manager or the
    // text is gone, the last number simply stays.
    void late_update() override {
        if (auto* hud = canvasmanager::Instance.get())
            if (auto* t = text.get()) t->text = std::to_string(hud->cash);
    }
};

// Puts the pill at the same anchor and offset as the gameplay panel's own cash pill, so the
// counter appears in the same place when the result replaces that panel. Changing one position
// means changing both.
void cash_mirror(nf::Engine& e, nf::GameObject& panel_obj, std::string_view name) {
    nf::UiText* t = cash_pill(e, panel_obj, name, {1.0f, 0.0f}, {-40.0f, 150.0f}, palette::ink);
    panel_obj.add_component<CashMirror>()->text = t;
}

// What build_shop hands to the main builder. The plain pointers serve during building; the locks
// and marks are handles already because those lists are copied into the canvasmanager as they are.
struct Shop {
    nf::GameObject* panel = nullptr;
    nf::GameObject* buy = nullptr;
    nf::GameObject* get = nullptr;
    nf::GameObject* equip = nullptr;
    nf::GameObject* back = nullptr;
    nf::UiText* price = nullptr;
    nf::UiText* cash = nullptr;
    std::vector<nf::GameObject*> slots;  // style 0..8
    nf::GameObject* none_slot = nullptr;
    // locks and marks hold one entry per style, in style order, and nothing for the NONE slot. The
    // index is therefore the style itself, without an offset.
    std::vector<nf::Handle<nf::GameObject>> locks;
    std::vector<nf::Handle<nf::GameObject>> marks;
    nf::GameObject* none_mark = nullptr;
};

// A style drawn as hair on a little head, from the same colours the hair set wears: the
// shapes behind the head first, then the head, then the shapes in front of it.
struct HairShape {
    // Offset from the middle of the drawing, with y growing downward: -30 is above the middle, 14
    // below it.
    glm::vec2 at;
    glm::vec2 size;
    float turn = 0.0f;  // degrees
    bool round = true;  // a disc, else a rounded bar
    // Front shapes are made after the head and so cover its top; the others only show where they
    // reach past it.
    bool front = false;
};

// The case numbers are the indices of hair_looks, so a reordered table needs reordered cases.
// Style 8 has no case of its own and is drawn by the default branch, as any index outside 0 to 7
// would be.
std::vector<HairShape> hair_shapes(int style) {
    switch (style) {
        case 0: return {{{0, -6}, {78, 72}}, {{0, -30}, {70, 22}, 0, false, true}};                       // CROP
        case 1: {                                                                                          // SPIKES
            std::vector<HairShape> v{{{0, -4}, {74, 68}}};
            // Five pieces in an arc that is highest in the middle: k = -2 gives x -28, y -30 and a
            // turn of 29 degrees, k = 0 gives x 0, y -40 and 45 degrees, k = 2 gives x 28, y -30
            // and 61 degrees.
            for (int k = -2; k <= 2; ++k) v.push_back({{k * 14.0f, -40.0f + std::abs(k) * 5.0f}, {20, 20}, 45.0f + k * 8.0f, false, true});
            return v;
        }
        case 2: return {{{0, -4}, {76, 70}}, {{0, -50}, {38, 38}, 0, true, true}};                        // BUN
        case 3: return {{{0, -40}, {20, 58}, 0, false, true}};                                            // MOHAWK
        case 4: return {{{0, 14}, {92, 104}, 0, false}, {{0, -30}, {72, 24}, 0, false, true}};            // LONG
        case 5: return {{{0, -10}, {116, 104}}};                                                          // AFRO
        case 6: return {{{0, -4}, {76, 70}}, {{-46, 10}, {34, 34}}, {{46, 10}, {34, 34}}};                // TAILS
        case 7: return {{{0, -4}, {76, 70}}, {{10, -42}, {58, 30}, -14.0f, false, true}};                 // QUIFF
        default: return {{{0, -6}, {80, 72}}, {{-12, -30}, {50, 22}, 12.0f, false, true}};                // SILVER
    }
}

// style must be a valid index into hair_looks: it is used without a range check, and hair_slot
// only calls this for styles from 0 up. centre counts from the middle of the parent's top edge.
void hair_drawing(nf::Engine& e, nf::GameObject& parent, int style, glm::vec2 centre) {
    nf::GameObject* art = rect(e, parent, "HairArt", {.anchor = {0.5f, 0.0f}, .offset = centre, .size = {120.0f, 120.0f}});
    const glm::vec4 color = hair_looks[static_cast<std::size_t>(style)].color;
    const auto shapes = hair_shapes(style);
    auto put = [&](const HairShape& h) {
        // Half the shorter side as radius gives a bar fully rounded ends: 70 by 22 gets radius 11.
        // The extra 4 units lower every hair shape together, while the head keeps its own fixed
        // offset.
        nf::GameObject* g = panel(e, *art, "Hair", {.anchor = {0.5f, 0.5f}, .offset = h.at + glm::vec2(0.0f, 4.0f), .size = h.size}, {.color = color, .radius = std::min(h.size.x, h.size.y) * 0.5f});
        auto* img = g->get_component<nf::UiImage>();
        if (h.round) img->shape = nf::UiShape::circle;
        img->outline = 3.0f;
        img->outline_color = {0.0f, 0.0f, 0.0f, 0.18f};
        if (h.turn != 0.0f) g->transform().set_local_euler_angles({0.0f, 0.0f, h.turn});
    };
    for (const HairShape& h : shapes)
        if (!h.front) put(h);
    nf::GameObject* face = panel(e, *art, "Head", {.anchor = {0.5f, 0.5f}, .offset = {0.0f, 12.0f}, .size = {64.0f, 68.0f}}, {.color = {0.96f, 0.78f, 0.62f, 1.0f}, .radius = 32.0f});
    face->get_component<nf::UiImage>()->shape = nf::UiShape::circle;
    // The eyes are children of the head, not of the drawing, so their offsets count from the
    // head's middle and they move with it.
    for (float x : {-12.0f, 12.0f}) {
        nf::GameObject* eye = panel(e, *face, "Eye", {.anchor = {0.5f, 0.5f}, .offset = {x, 4.0f}, .size = {8.0f, 10.0f}}, {.color = palette::text_dark, .radius = 4.0f});
        eye->get_component<nf::UiImage>()->shape = nf::UiShape::circle;
    }
    for (const HairShape& h : shapes)
        if (h.front) put(h);
}

// Switches the ring that shows which slot was touched last; this is separate from the green mark
// for the equipped style. The slot must come from hair_slot, since its Face child is used without
// a check.
void select_slot(nf::GameObject* slot, bool on) {
    auto* face = slot->find_child("Face")->get_component<nf::UiImage>();
    face->outline = on ? 9.0f : 0.0f;
    face->outline_color = palette::pink;
}

// Builds one shop slot; a negative style makes the NONE slot, which has no lock and ignores the
// price. For a real style the lock and the mark are appended to the shop's lists, so calls must
// come in rising style order or the lists no longer match the style numbers.
nf::GameObject* hair_slot(nf::Engine& e, nf::GameObject& grid, std::string_view name, glm::vec2 offset, int style,
                          int price, Shop& shop) {
    nf::GameObject* slot = button(e, grid, name, "", {.anchor = {0.5f, 0.0f}, .offset = offset, .size = {184.0f, 196.0f}}, {.color = palette::white, .radius = 36.0f});
    // Only the slot's own image is recoloured here. The drawing, the name and the selection ring
    // belong to the Face child.
    slot->get_component<nf::UiImage>()->color = palette::card_line;
    nf::GameObject* face = slot->find_child("Face");
    if (style >= 0) {
        const HairLook& look = hair_looks[static_cast<std::size_t>(style)];
        hair_drawing(e, *face, style, {0.0f, 76.0f});
        label(e, *face, "Name", look.name, {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -28.0f}, .size = {176.0f, 44.0f}}, {.font_size = 30.0f, .color = palette::text_dark})->shadow =
            false;
        // The lock covers the slot until the style is owned; it takes no touches, so the
        // slot under it still previews the style.
        nf::GameObject* lock = panel(e, *slot, names::HairLock[static_cast<std::size_t>(style)], {.anchor = {0.5f, 0.5f}, .offset = {0.0f, 0.0f}, .size = {184.0f, 196.0f}}, {.color = {0.10f, 0.11f, 0.20f, 0.45f}, .radius = 36.0f});
        icon(e, *lock, "LockIcon", "lock", {.anchor = {1.0f, 0.0f}, .offset = {-30.0f, 30.0f}, .size = {44.0f, 44.0f}});
        // The price rides on the lock: it goes when the style is owned.
        nf::GameObject* tag = panel(e, *lock, "PriceTag", {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -30.0f}, .size = {168.0f, 50.0f}}, {.color = palette::ink, .radius = 25.0f});
        icon(e, *tag, "Coin", "coin", {.anchor = {0.0f, 0.5f}, .offset = {26.0f, 0.0f}, .size = {34.0f, 34.0f}}, palette::gold);
        label(e, *tag, "Price", std::to_string(price), {.anchor = {0.5f, 0.5f}, .offset = {16.0f, 0.0f}, .size = {120.0f, 48.0f}}, {.font_size = 34.0f, .color = palette::gold});
        // The lock starts out visible and the mark below starts hidden, so a fresh slot reads as
        // not owned and not equipped until the manager's lists are used to change that.
        shop.locks.emplace_back(lock);
        nf::GameObject* mark = panel(e, *slot, names::HairEquipped[static_cast<std::size_t>(style)], {.anchor = {1.0f, 0.0f}, .offset = {-14.0f, 14.0f}, .size = {64.0f, 64.0f}}, {.color = palette::green, .radius = 32.0f});
        mark->get_component<nf::UiImage>()->shape = nf::UiShape::circle;
        icon(e, *mark, "Check", "check", {.anchor = {0.5f, 0.5f}, .offset = {0.0f, 0.0f}, .size = {40.0f, 40.0f}});
        mark->set_active(false);
        shop.marks.emplace_back(mark);
    } else {
        // With no hair to draw, the slot shows a pale disc with a bar turned by 45 degrees across
        // it.
        auto* ring = panel(e, *face, "Swatch", {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 78.0f}, .size = {104.0f, 104.0f}}, {.color = {0.93f, 0.92f, 0.97f, 1.0f}, .radius = 52.0f});
        auto* img = ring->get_component<nf::UiImage>();
        img->shape = nf::UiShape::circle;
        img->outline = 8.0f;
        img->outline_color = {0.70f, 0.68f, 0.80f, 1.0f};
        panel(e, *ring, "Slash", {.anchor = {0.5f, 0.5f}, .offset = {0.0f, 0.0f}, .size = {86.0f, 12.0f}}, {.color = {0.70f, 0.68f, 0.80f, 1.0f}, .radius = 6.0f})
            ->transform().set_local_euler_angles({0.0f, 0.0f, 45.0f});
        label(e, *face, "Name", "NONE", {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -28.0f}, .size = {176.0f, 44.0f}}, {.font_size = 30.0f, .color = palette::text_dark})->shadow =
            false;
        nf::GameObject* mark = panel(e, *slot, names::HairEquippedNone, {.anchor = {1.0f, 0.0f}, .offset = {-14.0f, 14.0f}, .size = {64.0f, 64.0f}}, {.color = palette::green, .radius = 32.0f});
        mark->get_component<nf::UiImage>()->shape = nf::UiShape::circle;
        icon(e, *mark, "Check", "check", {.anchor = {0.5f, 0.5f}, .offset = {0.0f, 0.0f}, .size = {40.0f, 40.0f}});
        mark->set_active(false);
        // Kept outside marks on purpose of the indexing: adding it there would shift every style
        // by one.
        shop.none_mark = mark;
    }
    return slot;
}

// Builds the whole shop and returns it closed. prices is indexed by style and may be shorter than
// the nine styles; a style beyond its end shows 0 on its tag.
Shop build_shop(nf::Engine& e, nf::GameObject& canvas, const std::vector<int>& prices) {
    Shop shop;
    shop.panel = e.create_object(std::string(names::SkinPanel), &canvas);
    shop.panel->add_component<nf::UiRect>()->stretch();

    // A child of the panel rather than of the sheet, so it stands at the screen's top left, clear
    // of the sheet and beside the display figure.
    shop.back = button(e, *shop.panel, names::ShopBack, "BACK", {.anchor = {0.0f, 0.0f}, .offset = {160.0f, 150.0f}, .size = {240.0f, 140.0f}}, {.color = palette::ink, .font_size = 56.0f});

    nf::GameObject* sheet = e.create_object("Sheet", shop.panel);
    auto* rect = sheet->add_component<nf::UiRect>();
    // Both anchors lie on the bottom edge, from the left corner to the right one, and the pivot is
    // at the bottom middle. The sheet therefore spans the full width, to which a size of 0 adds
    // nothing, and rises sheet_height from the bottom.
    rect->anchor_min = {0.0f, 1.0f};
    rect->anchor_max = {1.0f, 1.0f};
    rect->pivot = {0.5f, 1.0f};
    rect->size = {0.0f, sheet_height};
    auto* sheet_img = sheet->add_component<nf::UiImage>();
    sheet_img->color = palette::card;
    sheet_img->corner_radius = 64.0f;
    // Touches that fall between the buttons stop at the sheet instead of reaching what lies behind
    // it.
    sheet_img->raycast_target = true;

    label(e, *sheet, "ShopTitle", "HAIR SHOP", {.anchor = {0.0f, 0.0f}, .offset = {330.0f, 86.0f}, .size = {560.0f, 100.0f}}, {.font_size = 72.0f, .color = palette::text_dark, .align = nf::TextAlign::left})->shadow = false;
    shop.cash = cash_pill(e, *sheet, names::CashText2, {1.0f, 0.0f}, {-50.0f, 86.0f}, palette::ink);

    // Ten slots in two rows of five: no hair first, then the nine styles in shop order.
    const float step_x = 204.0f;
    // Slot k shows style k - 1, so k = 0 is NONE. Column and row come from k % 5 and k / 5: k = 7
    // is style 6 in the middle column of the second row, at {0, 482}. The steps of 204 and 222
    // leave gaps of 20 and 26 units between slots of 184 by 196.
    for (int k = 0; k < 10; ++k) {
        const int style = k - 1;
        const glm::vec2 offset{(k % 5 - 2) * step_x, 260.0f + (k / 5) * 222.0f};
        std::string_view name = style < 0 ? names::HairSlotNone : names::HairSlot[static_cast<std::size_t>(style)];
        const int price = style >= 0 && style < static_cast<int>(prices.size()) ? prices[static_cast<std::size_t>(style)] : 0;
        nf::GameObject* slot = hair_slot(e, *sheet, name, offset, style, price, shop);
        if (style >= 0) shop.slots.push_back(slot);
        else shop.none_slot = slot;
    }
    // The slot last touched wears a pink ring (no hair is the selection at first).
    select_slot(shop.none_slot, true);

    // One action row: buy (coin and price) beside unlock-by-ad, or equip alone.
    const float row_y = 790.0f;
    // Buy covers x from -435 to -15 and the ad button 15 to 435. Equip, 600 wide in the middle of
    // the same row, overlaps both, so it must not be shown together with them.
    shop.buy = button(e, *sheet, names::BuyButton, "", {.anchor = {0.5f, 0.0f}, .offset = {-225.0f, row_y}, .size = {420.0f, 170.0f}}, {.color = palette::green, .icon = "coin"});
    shop.price = label(e, *shop.buy->find_child("Face"), names::PriceText, "0", {.anchor = {0.5f, 0.5f}, .offset = {40.0f, -5.0f}, .size = {300.0f, 150.0f}}, {.font_size = 68.0f, .color = palette::white});
    // The button's icon is moved to make room for the price. Both of its anchors go to the middle
    // of the face, so -110 counts from there and the coin stands left of the number. The lookups
    // need the Icon child, so the button has to keep its icon option.
    shop.buy->find_child("Face")->find_child("Icon")->transform().set_local_position({-110.0f, -5.0f, 0.0f});
    shop.buy->find_child("Face")->find_child("Icon")->get_component<nf::UiRect>()->anchor_min = {0.5f, 0.5f};
    shop.buy->find_child("Face")->find_child("Icon")->get_component<nf::UiRect>()->anchor_max = {0.5f, 0.5f};
    shop.buy->find_child("Face")->find_child("Icon")->get_component<nf::UiImage>()->color = palette::gold;
    shop.get = button(e, *sheet, names::GetByAdButton, "FREE", {.anchor = {0.5f, 0.0f}, .offset = {225.0f, row_y}, .size = {420.0f, 170.0f}}, {.color = palette::violet, .icon = "ad"});
    shop.equip = button(e, *sheet, names::EquipButton, "EQUIP", {.anchor = {0.5f, 0.0f}, .offset = {0.0f, row_y}, .size = {600.0f, 170.0f}}, {.color = palette::green, .icon = "check"});
    // Hidden until a slot is touched: buy and unlock act on the touched style.
    shop.buy->set_active(false);
    shop.get->set_active(false);
    shop.equip->set_active(false);

    shop.panel->set_active(false);
    return shop;
}

// The display figure on its own little stage, with the camera that shows it while the
// shop is open (the camera is a child, so it is active exactly when the figure is).
struct Display {
    nf::GameObject* root = nullptr;
    // The children of the figure's hair set, in the set's order, so the index is the style.
    std::vector<nf::Handle<nf::GameObject>> hair;
};

// Builds the shop's figure far from the stage and returns it hidden. An invalid hair_set is
// replaced by the kit's own set, so the figure has styles to show even when the level supplies
// none.
Display build_display(nf::Engine& e, const nf::Template& hair_set) {
    Display d;
    d.root = e.create_object(std::string(names::DisplayFigure));
    d.root->transform().set_position(display_spot);

    nf::GameObject* pedestal = e.create_object("Pedestal", d.root);
    pedestal->transform().set_local_position({0.0f, -0.08f, 0.0f});
    pedestal->transform().set_local_scale({1.5f, 0.08f, 1.5f});
    auto* pr = pedestal->add_component<nf::MeshRenderer>();
    pr->mesh = nf::primitives::cylinder();
    pr->set_shared_material(nf::Material::make("Pedestal", palette::pink));

    // Only the figure hangs under the turntable. Its turn of -20 degrees leaves the pedestal and
    // the camera, which belong to the root, as they are.
    nf::GameObject* turn = e.create_object("Turntable", d.root);
    turn->transform().set_local_euler_angles({0.0f, -20.0f, 0.0f});
    nf::GameObject* figure =
        e.instantiate(kit::figure_template({.name = "SkinFigure", .ragdoll = false, .number = false}), turn);
    // The player's own look: the hair is tried on the player, not on a runner.
    kit::dress(*figure->get_component<kit::FigureRig>(), kit::player_look(false, false));
    nf::GameObject* head = figure->find_descendant("HeadTop_End");
    // If the head bone is not found, the set hangs on the figure itself, so the hair list is still
    // filled.
    nf::GameObject* set = e.instantiate(hair_set.valid() ? hair_set : kit::hair_set_template(), head ? head : figure);
    for (std::size_t i = 0; i < set->child_count(); ++i) d.hair.emplace_back(set->child(i));

    nf::GameObject* camera = e.create_object(std::string(names::DisplayCamera), d.root);
    // Looking level at a point below the figure puts it in the screen's upper part, above
    // the shop sheet (the sheet covers the lower 59 %).
    camera->transform().set_local_position({0.0f, -0.78f, 6.6f});
    // The position above is local, while this target is in world space. They agree because the
    // root stands unrotated at display_spot; both use -0.78 for y, which keeps the view level.
    // Turning or scaling the root would break that match.
    camera->transform().look_at(display_spot + glm::vec3(0.0f, -0.78f, 0.0f));
    auto* cam = camera->add_component<nf::Camera>();
    cam->priority = 100;
    cam->clear_color = {0.93f, 0.86f, 0.96f, 1.0f};

    d.root->set_active(false);
    return d;
}

}  // namespace


namespace {
// The stage's in-play widgets (timers, signs, stage buttons): hidden on the menu, shown
// by the start control's press.
nf::Handle<nf::GameObject> build_play_hud(nf::Engine& e, nf::GameObject& gameplay, nf::UiButton& start) {
    nf::GameObject* play = e.create_object(names::PlayHud, &gameplay);
    play->add_component<nf::UiRect>()->stretch();
    play->set_active(false);
    nf::Handle<nf::GameObject> handle(play);
    start.add_listener([handle] {
        if (auto* g = handle.get()) g->set_active(true);
    });
    return handle;
}
}  // namespace

// Builds everything in one pass and returns the parts a stage needs to add its own. The order
// inside is fixed by use: the shop reads its prices from the canvasmanager, and the listeners need
// widgets that exist already.
LevelScaffold build_level_scaffold(nf::Engine& e, const LevelScaffoldOptions& options) {
    LevelScaffold out;

    // ---- the stage manager ----
    nf::GameObject* gm_obj = e.create_object("Gamemanager");
    auto* gm = gm_obj->add_component<Gamemanager>();
    gm->levels = options.kind;
    // Skies given by the caller win. With none given, default_skies decides between the built-in
    // set and an empty list.
    gm->list_skybox = options.skies.empty() && options.default_skies ? shell_skies() : options.skies;
    gm->list_skin_other = options.list_skin_other;

    Display display = build_display(e, options.hair_set);
    gm->SkinObject = display.root;
    // The manager gets the display figure's hair, not that of the player in the level; the
    // player's own hair follows the stored style through HairAttachment.
    gm->list_hair = display.hair;

    // ---- the HUD ----
    nf::GameObject* cm_obj = e.create_object("canvasmanager");
    auto* cm = cm_obj->add_component<canvasmanager>();
    cm->feedback = options.feedback;

    nf::GameObject* canvas = e.create_object(std::string(names::Canvas));
    canvas->add_component<nf::UiCanvas>()->sort_order = 10;

    // Full-screen start control: fires on press, so the touch is held when play begins.
    nf::GameObject* start = e.create_object(std::string(names::StartButton), canvas);
    start->add_component<nf::UiRect>()->stretch();
    auto* start_img = start->add_component<nf::UiImage>();
    start_img->color = palette::clear;
    start_img->shape = nf::UiShape::rect;
    auto* start_button = start->add_component<nf::UiButton>();
    start_button->fire_on_press = true;

    // Gameplay panel: level label and cash, for the whole level until a result shows.
    nf::GameObject* gameplay = e.create_object(std::string(names::GameplayPanel), canvas);
    gameplay->add_component<nf::UiRect>()->stretch();
    nf::GameObject* level_pill = panel(e, *gameplay, "LevelPill", {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 150.0f}, .size = {360.0f, 120.0f}}, {.color = palette::ink_soft, .radius = 60.0f});
    auto* level_text = label(e, *level_pill, names::LevelText, "LEVEL 1", {.anchor = {0.5f, 0.5f}, .offset = {0.0f, 0.0f}, .size = {350.0f, 110.0f}}, {.font_size = 64.0f, .color = palette::white});
    auto* cash_text = cash_pill(e, *gameplay, names::CashText, {1.0f, 0.0f}, {-40.0f, 150.0f}, palette::ink_soft);

    // Pre-start menu: the start hint, the shop, and the two small ad buttons.
    nf::GameObject* menu = e.create_object(std::string(names::MenuPanel), canvas);
    menu->add_component<nf::UiRect>()->stretch();
    // Above the player's figure, so the menu shows the style it wears.
    nf::GameObject* hint = rect(e, *menu, "StartHint", {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -840.0f}, .size = {700.0f, 330.0f}});
    hint->add_component<Pulse>();
    nf::GameObject* play = panel(e, *hint, "PlayBadge", {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 90.0f}, .size = {180.0f, 180.0f}}, {.color = palette::pink, .radius = 90.0f});
    play->get_component<nf::UiImage>()->shape = nf::UiShape::circle;
    icon(e, *play, "PlayIcon", "play", {.anchor = {0.5f, 0.5f}, .offset = {8.0f, 0.0f}, .size = {100.0f, 100.0f}});
    label(e, *hint, "HintText", "TAP TO PLAY", {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -60.0f}, .size = {700.0f, 110.0f}}, {.font_size = 84.0f, .color = palette::white, .shadow = true});  // read over the crowd
    nf::GameObject* shop_button = button(e, *menu, names::ShopButton, "SHOP", {.anchor = {0.0f, 1.0f}, .offset = {200.0f, -290.0f}, .size = {320.0f, 170.0f}}, {.color = palette::pink, .icon = "cart"});
    // The developer's two buttons, only in a run started with --dev: in the top row left
    // of the level pill (the cash pill holds the right), each with an icon for what it does.
    nf::GameObject* banner_button = nullptr;
    // Both pointers stay null without developer_tools, which is why the wiring tests them before
    // binding.
    nf::GameObject* inspector_button = nullptr;
    if (services().developer_tools) {
        banner_button = button(e, *menu, names::BannerButton, "", {.anchor = {0.0f, 0.0f}, .offset = {100.0f, 150.0f}, .size = {120.0f, 120.0f}}, {.color = palette::violet, .icon = "ad", .radius = 30.0f});
        inspector_button = button(e, *menu, names::AdInspectorButton, "", {.anchor = {0.0f, 0.0f}, .offset = {240.0f, 150.0f}, .size = {120.0f, 120.0f}}, {.color = palette::ink, .icon = "settings", .radius = 30.0f});
    }

    // Its parent is the canvas itself, so hiding the menu or the gameplay panel does not take it
    // away. The result panels and the shop are made later and lie over it.
    add_mute_button(e, *canvas);

    // Result panels.
    nf::GameObject* win_card = nullptr;
    nf::GameObject* glow = nullptr;
    nf::GameObject* win =
        result_panel(e, *canvas, names::WinPanel, "LEVEL CLEAR", palette::green, "check", &win_card, &glow);
    // Gold on the white card is hard to read: the reward sits on a dark pill.
    nf::GameObject* reward = panel(e, *win_card, "Reward", {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 560.0f}, .size = {400.0f, 120.0f}}, {.color = palette::ink, .radius = 60.0f});
    icon(e, *reward, "Coin", "coin", {.anchor = {0.0f, 0.5f}, .offset = {70.0f, 0.0f}, .size = {86.0f, 86.0f}}, palette::gold);
    // Only the caption is made from the constant here; building the panel changes no cash.
    label(e, *reward, "RewardText", fmt::format("+{}", texts::level_reward), {.anchor = {0.5f, 0.5f}, .offset = {40.0f, 0.0f}, .size = {260.0f, 110.0f}}, {.font_size = 80.0f, .color = palette::gold})->shadow = true;
    cash_mirror(e, *win, names::WinCashText);
    // Counted from the top of the 880-high card, the badge takes 195 to 445, the reward 500 to 620
    // and this button 650 to 830. Anything added has to fit between those bands.
    nf::GameObject* next = button(e, *win_card, names::NextButton, "NEXT", {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -140.0f}, .size = {600.0f, 180.0f}}, {.color = palette::green, .icon = "next", .font_size = 76.0f});

    nf::GameObject* fail_card = nullptr;
    nf::GameObject* fail = result_panel(e, *canvas, names::FailPanel, "LEVEL FAILED", palette::orange, "retry", &fail_card);
    nf::UiText* fail_text = label(e, *fail_card, "FailText", "SO CLOSE!", {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 540.0f}, .size = {700.0f, 100.0f}}, {.font_size = 64.0f, .color = palette::text_dark});
    fail_text->shadow = false;
    nf::GameObject* retry = button(e, *fail_card, names::RetryButton, "RETRY", {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -140.0f}, .size = {600.0f, 180.0f}}, {.color = palette::orange, .icon = "retry", .font_size = 76.0f});

    // Needs the canvasmanager to exist with its price list filled, and comes last among the
    // canvas's panels so that the open shop lies over the rest.
    Shop shop = build_shop(e, *canvas, cm->price_skin_hair);

    // ---- wiring ----
    cm->ClickFunction = start;
    cm->levelWinPanel = win;
    cm->levelFailPanel = fail;
    cm->failText = fail_text;
    cm->gameplayPanel = gameplay;
    cm->MenuPanel = menu;
    cm->SkinPanel = shop.panel;
    cm->glowWin = glow;
    cm->btn_Buy_hair = shop.buy;
    cm->btn_Get_hair = shop.get;
    cm->btn_Equip = shop.equip;
    cm->lb_price = shop.price;
    cm->list_lock_item = shop.locks;
    cm->list_chose_item = shop.marks;
    // The NONE mark goes to its own field, matching its absence from list_chose_item.
    cm->chose_default = shop.none_mark;
    cm->cashText = cash_text;
    cm->cashText2 = shop.cash;
    cm->levelText = level_text;

    // Listeners capture these handles by value. They test get() on each press, so a button that
    // outlives a manager or a panel does no harm.
    nf::Handle<Gamemanager> gmh(gm);
    nf::Handle<canvasmanager> cmh(cm);
    nf::Handle<nf::GameObject> menu_h(menu), start_h(start);
    start_button->add_listener([gmh] {
        if (auto* m = gmh.get()) m->StartGame();
    });
    // Once play begins the pre-start menu and the start control leave the screen.
    start_button->add_listener([menu_h, start_h] {
        if (auto* m = menu_h.get()) m->set_active(false);
        if (auto* s = start_h.get()) s->set_active(false);
    });
    // For canvasmanager operations without arguments. g must be a real button: neither it nor its
    // UiButton is checked.
    auto bind = [cmh](nf::GameObject* g, void (canvasmanager::*op)()) {
        g->get_component<nf::UiButton>()->add_listener(nf::bind(cmh, op));
    };
    bind(shop_button, &canvasmanager::OpenSkin);
    if (banner_button) bind(banner_button, &canvasmanager::LoadBanner);
    if (inspector_button) bind(inspector_button, &canvasmanager::openDebugModeAds);
    bind(next, &canvasmanager::NextLevel);
    bind(retry, &canvasmanager::RetryLevel);
    bind(shop.back, &canvasmanager::backPlayGame);
    bind(shop.buy, &canvasmanager::buyNewHair);
    bind(shop.get, &canvasmanager::RewardGetNewHair);
    bind(shop.equip, &canvasmanager::SetUseHair);
    // One shared cell for all slot listeners, holding the slot that wears the ring. It must start
    // with the NONE slot because build_shop has already ringed that one; otherwise the first touch
    // would leave two rings.
    auto selected = std::make_shared<nf::Handle<nf::GameObject>>(shop.none_slot);
    auto bind_slot = [&](nf::GameObject* slot, int item) {
        nf::Handle<nf::GameObject> me(slot);
        // The old ring is cleared before the new one is set. Touching the same slot twice makes
        // old and new the same object, and the reverse order would leave it without a ring.
        slot->get_component<nf::UiButton>()->add_listener([cmh, item, selected, me] {
            if (auto* c = cmh.get()) c->onTouchChoseHair(item);
            if (auto* old = selected->get()) select_slot(old, false);
            if (auto* now = me.get()) select_slot(now, true);
            *selected = me;
        });
    };
    for (int i = 0; i < static_cast<int>(shop.slots.size()); ++i) bind_slot(shop.slots[static_cast<std::size_t>(i)], i);
    // -1 stands for no hair, as in the stored default of current_hair, and HairAttachment::show
    // hides every style for it.
    bind_slot(shop.none_slot, -1);

    out.manager = gm;
    out.canvas = cm;
    out.canvas_root = canvas;
    out.menu_panel = menu;
    out.gameplay_panel = gameplay;
    // Called after the start control's other listeners are added, so showing the play widgets is
    // registered behind StartGame and the hiding of the menu.
    out.play_hud = build_play_hud(e, *gameplay, *start_button);
    out.start_button = start_button;
    out.display_figure = display.root;
    return out;
}

// Adds a card of instructions to the pre-start menu, so it leaves the screen with the menu when
// play begins. The first line is the large white heading, the others are smaller and tinted.
// Returns null when the menu is gone or no lines are given.
nf::GameObject* how_to_play(nf::Engine& e, const LevelScaffold& hud, std::initializer_list<std::string_view> lines) {
    nf::GameObject* menu = hud.menu_panel.get();
    // The test for an empty list also protects the height below: size() - 1 is unsigned and would
    // wrap to a huge number for 0.
    if (!menu || lines.size() == 0) return nullptr;
    constexpr float first_height = 90.0f, line_height = 78.0f;
    // 30 units of margin above and below, the heading, then 78 per further line: three lines give
    // 60 + 90 + 156 = 306. The card is centred 1170 above the screen's bottom, so every added line
    // moves its lower edge 39 units down, toward the start hint.
    const float height = 60.0f + first_height + line_height * static_cast<float>(lines.size() - 1);
    nf::GameObject* card = ui::panel(e, *menu, "HowToPlay",
                                     {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -1170.0f}, .size = {900.0f, height}},
                                     {.color = palette::ink_soft, .radius = 48.0f});
    // The middle of the heading, measured from the middle of the card. For three lines this is
    // -153 + 30 + 45 = -78.
    float y = -height * 0.5f + 30.0f + first_height * 0.5f;
    int n = 0;
    for (std::string_view line : lines) {
        const bool first = n == 0;
        ui::label(e, *card, "HowLine" + std::to_string(++n), line,
                  {.anchor = {0.5f, 0.5f}, .offset = {0.0f, y}, .size = {860.0f, first ? first_height : line_height}},
                  {.font_size = first ? 72.0f : 56.0f, .color = first ? palette::white : glm::vec4{1.0f, 0.45f, 0.5f, 1.0f}});
        // The step runs from middle to middle, so after the heading it is half of each height, 84,
        // and then 78. Three lines sit at -78, 6 and 84, and the last one ends at 123, 30 above
        // the card's edge at 153.
        y += first ? (first_height + line_height) * 0.5f : line_height;
    }
    return card;
}

}  // namespace game
