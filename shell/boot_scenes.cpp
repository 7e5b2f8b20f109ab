// The scenes around the levels: boot, loading ("Menu") and consent ("GoogleUmpScene").

#include <algorithm>

#include "ads/advertisements.h"
#include "ads/app_open_manager.h"
#include "ads/showappopen.h"
#include "engine/engine.h"
#include "engine/render/render.h"
#include "shell/ad_link.h"
#include "shell/game_scenes.h"
#include "shell/init.h"
#include "shell/levelloader.h"
#include "shell/mute.h"
#include "shell/save_notice.h"
#include "shell/splash.h"
#include "shell/texts.h"
#include "shell/ui_kit.h"
#include "shell/ui_names.h"

namespace game {

namespace {

using namespace ui;

constexpr float bar_width = 529.0f;  // the track; the ready path sets Loading's X to 529
constexpr float bar_end_x = 264.0f;  // where the loading animation ends, and the level appears

// The loading bar's fill grows from the left of the track. The animation's end position
// is the bar's full width: the level appears the moment the bar is full, never at half.
// The ready path's 529 reads as full too.
// It sits on the moving element (Loading), which draws nothing itself, and sizes the
// drawn fill beside it.
class LoadingFill final : public nf::Component {
public:
    nf::Handle<nf::UiRect> fill;
    void late_update() override {
        if (auto* r = fill.get()) r->size.x = fill_width(transform().local_position().x);
    }
    static float fill_width(float x) { return bar_width * std::clamp(x / bar_end_x, 0.0f, 1.0f); }
};

constexpr float bar_height = 44.0f;

nf::GameObject* make_canvas(nf::Engine& e, std::string_view name, int sort_order) {
    nf::GameObject* g = e.create_object(std::string(name));
    g->add_component<nf::UiCanvas>()->sort_order = sort_order;
    return g;
}

void backdrop(nf::Engine& e, nf::GameObject& canvas) {
    fill(e, canvas, "Backdrop", {0.13f, 0.09f, 0.24f, 1.0f});
    // A soft disc behind the title gives the flat backdrop some depth.
    auto* glow = panel(e, canvas, "GlowTop", {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 600.0f}, .size = {860.0f, 860.0f}}, {.color = {0.93f, 0.20f, 0.47f, 0.13f}, .radius = 430.0f});
    glow->get_component<nf::UiImage>()->shape = nf::UiShape::circle;
}

void title(nf::Engine& e, nf::GameObject& canvas) {
    label(e, canvas, "Title", "NINEFOLD", {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 560.0f}, .size = {1000.0f, 200.0f}}, {.font_size = 150.0f, .color = palette::white});
    label(e, canvas, "Subtitle", "NINE TINY GAMES", {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 690.0f}, .size = {1000.0f, 80.0f}}, {.font_size = 48.0f, .color = {1.0f, 0.78f, 0.88f, 1.0f}});
}

}  // namespace

void build_boot_scene(nf::Engine& e) {
    nf::GameObject* boot = e.create_object("Boot");
    boot->add_component<MuteRestore>();
    auto* splash = boot->add_component<Splash>();
    splash->Time = 1.0f;
    // Created only when none exists yet: a second visit of the boot scene never makes
    // another (the manager survives every load).
    Advertisements::ensure(e, nullptr, link_ad_manager);
    SaveNotice::ensure(e);
    boot->add_component<init>();

    nf::GameObject* canvas = make_canvas(e, "SplashCanvas", 0);
    backdrop(e, *canvas);
    title(e, *canvas);
}

void build_loading_scene(nf::Engine& e) {
    nf::GameObject* root = e.create_object("Loader");
    auto* loader = root->add_component<levelloader>();
    root->add_component<AppOpenManager>();
    // A visit from a slowed or paused level plays the loading animation at full speed.
    root->add_component<showappopen>();

    nf::GameObject* camera = e.create_object("LoadingCamera");
    camera->add_component<nf::Camera>()->clear_color = {0.13f, 0.09f, 0.24f, 1.0f};

    nf::GameObject* canvas = make_canvas(e, ui_names::LoadingCanvas, 0);
    backdrop(e, *canvas);
    title(e, *canvas);

    // The bar: a track of 529 units; the frame (Slider) sits around it, the fill and the
    // moving element (Loading) are its siblings so they stay when the frame hides.
    nf::GameObject* bar = rect(e, *canvas, "Bar", {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -520.0f}, .size = {bar_width, bar_height}});
    nf::GameObject* frame = panel(e, *bar, ui_names::LoadingSlider, {.anchor = {0.5f, 0.5f}, .offset = {0.0f, 0.0f}, .size = {bar_width + 36.0f, bar_height + 36.0f}}, {.color = palette::ink_soft, .radius = 40.0f});
    auto* frame_img = frame->get_component<nf::UiImage>();
    frame_img->outline = 6.0f;
    frame_img->outline_color = {1.0f, 1.0f, 1.0f, 0.9f};
    nf::GameObject* shown = panel(e, *bar, ui_names::LoadingFill, {.anchor = {0.0f, 0.5f}, .offset = {0.0f, 0.0f}, .size = {0.0f, bar_height}, .pivot = {0.0f, 0.5f}}, {.color = palette::pink, .radius = 22.0f});
    nf::GameObject* fill_obj = rect(e, *bar, ui_names::LoadingBar, {.anchor = {0.0f, 0.5f}, .offset = {24.0f, 0.0f}, .size = {0.0f, bar_height}});
    fill_obj->add_component<LoadingFill>()->fill = shown->get_component<nf::UiRect>();
    auto* caption = label(e, *canvas, ui_names::LoadingCaption, texts::loading, {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -420.0f}, .size = {900.0f, 90.0f}}, {.font_size = 56.0f, .color = palette::white});

    loader->Slider = frame;
    loader->Loading = fill_obj;
    loader->txt_load = caption;

    add_mute_button(e, *canvas);
}

void build_consent_scene(nf::Engine& e) {
    nf::GameObject* camera = e.create_object("ConsentCamera");
    camera->add_component<nf::Camera>()->clear_color = {0.13f, 0.09f, 0.24f, 1.0f};
    nf::GameObject* canvas = make_canvas(e, "ConsentCanvas", 0);
    backdrop(e, *canvas);
    nf::GameObject* card = panel(e, *canvas, "ConsentCard", {.anchor = {0.5f, 0.5f}, .offset = {0.0f, 0.0f}, .size = {920.0f, 1020.0f}}, {.color = palette::card, .radius = 56.0f});
    label(e, *card, "ConsentTitle", "YOUR PRIVACY", {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 120.0f}, .size = {820.0f, 110.0f}}, {.font_size = 80.0f, .color = palette::text_dark});
    const char* lines[] = {"We show ads to keep Ninefold free.", "Ads may use this device's identifier",
                           "to choose what you see.", "You can change this at any time."};
    for (int i = 0; i < 4; ++i)
        label(e, *card, "ConsentLine" + std::to_string(i), lines[i], {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 300.0f + i * 84.0f}, .size = {820.0f, 80.0f}}, {.font_size = 46.0f, .color = palette::text_dark})
            ->shadow = false;
    nf::GameObject* accept = button(e, *card, ui_names::ConsentAccept, "CONTINUE", {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -150.0f}, .size = {640.0f, 170.0f}}, {.color = palette::green, .icon = "check"});
    nf::Engine* engine = &e;
    accept->get_component<nf::UiButton>()->add_listener([engine] { engine->scenes().load(texts::scene_menu); });
}

}  // namespace game
