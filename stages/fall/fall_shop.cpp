/*
 * Builds the character shelf as a scene of its own: a lit stage, a canvas of labels and buttons,
 * and a CharacterScroller that ties them together. build_ui creates the widgets and hands them
 * over in a ShelfUi, from which build_shop fills the scroller's fields. Presses on select, buy and
 * exit then go to the scroller. The UI must be built before the scroller is wired, since the
 * listeners are added to finished buttons.
 */
#include "stages/fall/fall_shop.h"

#include <string>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/scene/bind.h"
#include "engine/ui/ui.h"
#include "scenes/kit/build.h"
#include "shell/ui_kit.h"
#include "stages/fall/character_manager.h"
#include "stages/fall/character_scroller.h"
#include "stages/fall/coin_update.h"
#include "stages/fall/fall_characters.h"
#include "stages/fall/fall_texts.h"
#include "stages/fall/sound_manager.h"

namespace fall {

namespace {

namespace ui = game::ui;
namespace palette = game::ui::palette;

// Sets the scene's sky and ambient light directly in the render settings, so the sky object has to
// exist by now. The floor is one unit thick and centred at y = -0.5, which puts its top at y = 0,
// where the figures stand.
void build_stage(const kit::Build& b, nf::GameObject* world) {
    nf::RenderSettings& rs = b.e.render_settings();
    rs.sky->top = {0.20f, 0.14f, 0.38f};
    rs.sky->horizon = {0.55f, 0.36f, 0.70f};
    rs.sky->bottom = {0.16f, 0.10f, 0.24f};
    rs.ambient = {0.55f, 0.52f, 0.62f};
    b.object(world, {.name = "Sun", .euler = {40.0f, 160.0f, 0.0f}})->add_component<nf::Light>()->intensity = 1.1f;
    b.mesh(world, {.name = "Floor", .mesh = nf::primitives::cube(), .material = kit::lit("ShelfFloor", {0.30f, 0.24f, 0.42f, 1.0f}), .position = {0.0f, -0.5f, 0.0f}, .scale = {40.0f, 1.0f, 12.0f}});
    b.mesh(world, {.name = "Podium", .mesh = nf::primitives::cylinder(), .material = kit::lit("Podium", {0.93f, 0.20f, 0.47f, 1.0f}), .position = {0.0f, -0.05f, 2.0f}, .scale = {2.6f, 0.08f, 2.6f}});
    nf::GameObject* cam = b.object(world, {.name = "ShelfCamera", .position = {0.0f, 2.6f, 11.0f}});
    cam->add_component<nf::Camera>()->fov_y = 50.0f;
    // Aimed after the position is set, because the direction depends on it: from height 2.6 to 1.5
    // over 11 units, a downward tilt of about 6 degrees.
    cam->transform().look_at({0.0f, 1.5f, 0.0f});
}

// Carries widget pointers from build_ui to build_shop. It owns nothing and is dropped once the
// scroller has its copies.
struct ShelfUi {
    nf::UiText* coins = nullptr;
    nf::UiText* price = nullptr;
    nf::UiImage* price_img = nullptr;
    nf::GameObject *select = nullptr, *unlock = nullptr, *lock = nullptr, *exit = nullptr;
    nf::GameObject* hint = nullptr;
};

ShelfUi build_ui(nf::Engine& e) {
    nf::GameObject* canvas = e.create_object("ShelfCanvas");
    canvas->add_component<nf::UiCanvas>()->sort_order = 10;
    ShelfUi u;
    ui::label(e, *canvas, "Title", texts::shop_title, {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 330.0f}, .size = {900.0f, 140.0f}}, {.font_size = 100.0f, .shadow = true});
    nf::GameObject* purse = ui::panel(e, *canvas, "Purse", {.anchor = {1.0f, 0.0f}, .offset = {-230.0f, 150.0f}, .size = {360.0f, 120.0f}}, {.color = palette::ink_soft, .radius = 60.0f});
    ui::icon(e, *purse, "Coin", "coin", {.anchor = {0.0f, 0.5f}, .offset = {65.0f, 0.0f}, .size = {80.0f, 80.0f}}, palette::gold);
    // This one label is given to both CoinUpdate and CharacterScroller, so a change to its format
    // concerns two components.
    u.coins = ui::label(e, *purse, texts::ui_total_coins, "0", {.anchor = {0.5f, 0.5f}, .offset = {40.0f, 0.0f}, .size = {240.0f, 100.0f}}, {.font_size = 64.0f});
    u.exit = ui::button(e, *canvas, texts::ui_exit, texts::exit_button, {.anchor = {0.0f, 0.0f}, .offset = {200.0f, 150.0f}, .size = {300.0f, 130.0f}}, {.color = palette::orange, .font_size = 56.0f});
    nf::GameObject* tag = ui::rect(e, *canvas, "PriceTag", {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -480.0f}, .size = {420.0f, 120.0f}});
    u.price_img = ui::icon(e, *tag, texts::ui_price_img, "coin", {.anchor = {0.0f, 0.5f}, .offset = {70.0f, 0.0f}, .size = {90.0f, 90.0f}}, palette::gold);
    u.price = ui::label(e, *tag, texts::ui_price, "", {.anchor = {0.5f, 0.5f}, .offset = {40.0f, 0.0f}, .size = {300.0f, 110.0f}}, {.font_size = 80.0f, .color = palette::gold, .shadow = true});
    // The select, buy and locked buttons share this place and cover each other exactly, so at most
    // one of them should be active at a time.
    const ui::UiPlace action{.anchor = {0.5f, 1.0f}, .offset = {0.0f, -260.0f}, .size = {620.0f, 180.0f}};
    u.select = ui::button(e, *canvas, texts::ui_select, texts::select_button, action, {.color = palette::green, .font_size = 76.0f});
    u.unlock = ui::button(e, *canvas, texts::ui_unlock, texts::unlock_button, action, {.color = palette::pink, .icon = "cart", .font_size = 76.0f});
    u.lock = ui::button(e, *canvas, texts::ui_lock, texts::lock_button, action, {.color = {0.45f, 0.45f, 0.52f, 1.0f}, .font_size = 76.0f});
    // The locked button is a notice in the shape of a button: it takes no presses, and build_shop
    // gives it no listener.
    u.lock->get_component<nf::UiButton>()->interactable = false;
    // Under the title, above the row of figures: arrows either side of the words, breathing.
    u.hint = ui::panel(e, *canvas, texts::ui_swipe_hint, {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 490.0f}, .size = {820.0f, 124.0f}}, {.color = palette::ink_soft, .radius = 62.0f});
    ui::icon(e, *u.hint, "Left", "back", {.anchor = {0.0f, 0.5f}, .offset = {70.0f, 0.0f}, .size = {72.0f, 72.0f}});
    ui::label(e, *u.hint, "HintText", texts::swipe_hint, {.anchor = {0.5f, 0.5f}, .size = {640.0f, 110.0f}}, {.font_size = 56.0f});
    ui::icon(e, *u.hint, "Right", "next", {.anchor = {1.0f, 0.5f}, .offset = {-70.0f, 0.0f}, .size = {72.0f, 72.0f}});
    u.hint->add_component<ui::Pulse>()->amount = 0.04f;
    // These start hidden because which of them applies depends on the centred character and on
    // saved state, neither known while the canvas is being built. The price tag stays active with
    // an empty text.
    for (nf::GameObject* g : {u.select, u.unlock, u.lock, u.hint}) g->set_active(false);
    canvas->add_component<CoinUpdate>()->TotalCoins = u.coins;
    return u;
}

}  // namespace

// Follows the same pattern as the level: sound manager and character catalogue first, then the
// stage, the UI and last the scroller that refers to them.
void build_shop(nf::Engine& e) {
    const kit::Build b{e};
    nf::GameObject* world = b.object(nullptr, {.name = "World"});
    make_sound_manager(e, world);
    b.object(nullptr, {.name = "CharacterManager"})->add_component<CharacterManager>()->characters = character_catalogue();
    build_stage(b, world);
    ShelfUi u = build_ui(e);

    nf::GameObject* shelf = b.object(world, {.name = "Shelf"});
    auto* s = shelf->add_component<CharacterScroller>();
    s->characterSpace = 2.3f;  // the neighbours show at the screen's edges
    s->totalCoins = u.coins;
    s->priceText = u.price;
    s->priceImg = u.price_img;
    s->selectButon = u.select;
    s->unlockButton = u.unlock;
    s->lockButton = u.lock;
    s->swipeHint = u.hint;
    // One handle is copied into the three bindings, so all three buttons act on the same scroller.
    nf::Handle<CharacterScroller> h(s);
    u.select->get_component<nf::UiButton>()->add_listener(nf::bind(h, &CharacterScroller::SelectButton));
    u.unlock->get_component<nf::UiButton>()->add_listener(nf::bind(h, &CharacterScroller::UnlockButton));
    u.exit->get_component<nf::UiButton>()->add_listener(nf::bind(h, &CharacterScroller::Exit));
}

// Pairs the scene's name with its builder; nothing is created until that function is called. The
// name is copied into a std::string because the constant is a string_view.
game::NamedScene shop_scene() { return {std::string(texts::scene_shop), [](nf::Engine& e) { build_shop(e); }}; }

}  // namespace fall
