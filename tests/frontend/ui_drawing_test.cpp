// What the UI pass draws: texts where their rects are, procedural icons, sliders, the
// joystick, and the advertising overlays with their close control.
#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/render/render.h"
#include "frontend/demo_scene.h"
#include "frontend/ui_renderer.h"
#include "tests/frontend/window_fixture.h"

namespace nf::frontend {
namespace {

// A UI over a plain background: no camera, no sky, so the clear colour fills the frame.
class UiDrawing : public test::WindowTest {
protected:
    UiDrawing() {
        engine.render_settings().sky = nullptr;
        canvas = engine.create_object("Canvas");
        canvas->add_component<UiCanvas>();
    }
    GameObject* element(const char* name, glm::vec2 centre, glm::vec2 size, GameObject* parent = nullptr) {
        GameObject* g = engine.create_object(name, parent ? parent : canvas);
        g->add_component<UiRect>()->place({0, 0}, centre, size);
        return g;
    }
    // The default camera clear colour, as it lands in an 8-bit framebuffer.
    glm::u8vec4 background() const { return {128, 179, 230, 255}; }

    GameObject* canvas = nullptr;
};

TEST_F(UiDrawing, TextInksItsRectAlignedAsAsked) {
    struct Case {
        const char* name;
        TextAlign align;
        bool shadow;
        const char* text;
        float expect_centroid;  // of the ink, as a fraction of the rect's width
    } cases[] = {
        {"left", TextAlign::left, true, "LEFT", 0.2f},
        {"centred", TextAlign::center, true, "MIDDLE", 0.5f},
        {"right", TextAlign::right, false, "RIGHT", 0.8f},
    };
    // A wide rect in the middle of the canvas (540, 960 on a 1080 × 1920 canvas).
    GameObject* g = element("Label", {540, 960}, {900, 200});
    auto* text = g->add_component<UiText>();
    text->font_size = 100;
    open({.audio = false});
    const Rect r = screen_rect(*g);
    for (const Case& c : cases) {
        text->text = c.text;
        text->align = c.align;
        text->shadow = c.shadow;
        const Image img = capture();
        const test::RegionStats inside = test::region_stats(img, r, background());
        EXPECT_GT(inside.inked, 300) << c.name;
        const float fraction = (inside.ink_centroid.x - r.min.x) / r.size().x;
        EXPECT_NEAR(fraction, c.expect_centroid, 0.15f) << c.name;
        // Nothing outside the rect (the shadow stays within a few pixels of the glyphs).
        int outside = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (!Rect{r.min - 6.0f, r.max + 6.0f}.contains({float(x), float(y)}) &&
                    test::differs(img.at(x, y), background(), 8))
                    ++outside;
        EXPECT_EQ(outside, 0) << c.name;
        // A drop shadow leaves pixels darker than the background; white text alone does not.
        int dark = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x)
                if (test::luminance(img.at(x, y)) < test::luminance(background()) - 40.0) ++dark;
        if (c.shadow) {
            EXPECT_GT(dark, 30) << c.name;
        } else {
            EXPECT_EQ(dark, 0) << c.name;
        }
    }
}

TEST_F(UiDrawing, MultiLineTextStacksItsLines) {
    GameObject* g = element("Label", {540, 960}, {900, 600});
    auto* text = g->add_component<UiText>();
    text->font_size = 90;
    text->shadow = false;
    open({.audio = false});
    const Rect r = screen_rect(*g);
    text->text = "ONE";
    const test::RegionStats one = test::region_stats(capture(), r, background());
    text->text = "ONE\nTWO\nSIX";
    const test::RegionStats three = test::region_stats(capture(), r, background());
    const int one_height = one.ink_bottom - one.ink_top, three_height = three.ink_bottom - three.ink_top;
    EXPECT_GT(three_height, one_height * 2.5);
    // Both blocks are centred on the rect.
    EXPECT_NEAR((three.ink_top + three.ink_bottom) * 0.5, r.center().y, 6.0);
    EXPECT_NEAR((one.ink_top + one.ink_bottom) * 0.5, r.center().y, 6.0);
}

TEST_F(UiDrawing, EveryIconDrawsItsOwnPicture) {
    const auto& names = icon_names();
    const int columns = 4;
    std::vector<GameObject*> cells;
    for (std::size_t i = 0; i < names.size() + 1; ++i) {
        const glm::vec2 centre{150.0f + 260.0f * static_cast<float>(i % columns), 160.0f + 240.0f * static_cast<float>(i / columns)};
        GameObject* g = element("Icon", centre, {200, 200});
        auto* img = g->add_component<UiImage>();
        img->shape = UiShape::icon;
        img->icon = i < names.size() ? std::string(names[i]) : "no_such_icon";
        cells.push_back(g);
    }
    open({.audio = false});
    const Image img = capture();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "nf_icons.png").string();
    write_png(path, img);

    std::vector<std::vector<std::uint8_t>> pictures;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Rect r = screen_rect(*cells[i]);
        const test::RegionStats s = test::region_stats(img, r, background(), 30);
        const std::string name = i < names.size() ? std::string(names[i]) : "unknown";
        // Drawn, but not a filled square (except the unknown icon's placeholder).
        EXPECT_GT(s.inked, s.pixels / 10) << name;
        if (i < names.size()) {
            EXPECT_LT(s.inked, s.pixels * 9 / 10) << name;
        }
        std::vector<std::uint8_t> cell;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
                const glm::u8vec4 p = img.at(x, y);
                cell.insert(cell.end(), {p.r, p.g, p.b});
            }
        pictures.push_back(std::move(cell));
    }
    for (std::size_t a = 0; a < pictures.size(); ++a)
        for (std::size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_NE(pictures[a], pictures[b]) << "icons " << a << " and " << b << " look the same";
}

TEST_F(UiDrawing, ProgramsSharingOneVertexStageDrawWhatLinkedProgramsDraw) {
    // Every icon, a rounded outlined box, a flat rect, a soft shadow and a shadowed text:
    // each program the UI has, drawn once with the one vertex stage they share and once
    // with a vertex stage linked into each, must give the same pixels.
    const auto& names = icon_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const glm::vec2 centre{110.0f + 170.0f * static_cast<float>(i % 6), 140.0f + 170.0f * static_cast<float>(i / 6)};
        auto* img = element("Icon", centre, {140, 140})->add_component<UiImage>();
        img->shape = UiShape::icon;
        img->icon = std::string(names[i]);
    }
    auto* box = element("Box", {300, 1100}, {400, 200})->add_component<UiImage>();
    box->shape = UiShape::rounded;
    box->corner_radius = 40;
    box->outline = 8;
    box->color = {0.9f, 0.5f, 0.2f, 0.8f};
    element("Flat", {800, 1100}, {300, 200})->add_component<UiImage>()->color = {0.2f, 0.7f, 0.3f, 1.0f};
    auto* label = element("Label", {540, 1500}, {900, 200})->add_component<UiText>();
    label->text = "Ninefold 9";
    label->font_size = 100;
    label->shadow = true;
    GameObject* button = element("Button", {540, 1760}, {500, 160});  // a raised button casts a soft shadow
    button->add_component<UiImage>()->color = {0.3f, 0.5f, 0.95f, 1.0f};
    button->add_component<UiButton>();

    open({.audio = false, .warm_shaders = false});
    if (!window->ui_separate_stages()) GTEST_SKIP() << "this context has no separable programs";
    const Image shared = capture();
    window.reset();
    open({.audio = false, .warm_shaders = false, .separate_stages = false});
    ASSERT_FALSE(window->ui_separate_stages());
    const Image linked = capture();

    ASSERT_EQ(shared.width, linked.width);
    ASSERT_EQ(shared.height, linked.height);
    int differ = 0, inked = 0;
    for (int y = 0; y < shared.height; ++y)
        for (int x = 0; x < shared.width; ++x) {
            if (test::differs(shared.at(x, y), linked.at(x, y), 0)) ++differ;
            if (test::differs(shared.at(x, y), background(), 30)) ++inked;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(inked, shared.width * shared.height / 20) << "the UI drew too little to compare";
}

TEST_F(UiDrawing, ShapesAndTintFollowTheImage) {
    GameObject* g = element("Panel", {540, 960}, {600, 300});
    auto* img = g->add_component<UiImage>();
    img->color = {1, 0, 0, 1};
    open({.audio = false});
    const Rect r = screen_rect(*g);
    const glm::vec2 corner = r.min + 3.0f;
    struct Case {
        UiShape shape;
        bool corner_filled;
    } cases[] = {
        {UiShape::rect, true},      // square corners
        {UiShape::rounded, false},  // the corner is cut off
        {UiShape::circle, false},   // a pill across the wide rect
    };
    for (const Case& c : cases) {
        img->shape = c.shape;
        img->corner_radius = 60;
        const Image shot = capture();
        const glm::u8vec4 centre = shot.at(static_cast<int>(r.center().x), static_cast<int>(r.center().y));
        EXPECT_GT(centre.r, 240);
        EXPECT_LT(centre.g, 15);
        const glm::u8vec4 k = shot.at(static_cast<int>(corner.x), static_cast<int>(corner.y));
        EXPECT_EQ(k.r > 240 && k.g < 15, c.corner_filled) << static_cast<int>(c.shape);
    }
}

TEST_F(UiDrawing, AnEmptyRimIsDrawnAsItsBandAlone) {
    // A full-screen hollow image with a thick outline, as the red light's edge glow: the
    // band shows, the middle keeps the picture under it, and the quads cover the band,
    // not the screen.
    GameObject* g = engine.create_object("Rim", canvas);
    g->add_component<UiRect>()->stretch();
    auto* img = g->add_component<UiImage>();
    img->shape = UiShape::rect;
    img->color = {0, 0, 0, 0};
    img->outline = 190.0f;  // canvas units
    img->outline_color = {1, 0, 0, 0.8f};
    img->hollow = true;
    open({.audio = false});
    const Image shot = capture();
    const glm::vec2 screen = window->window_size();
    const float band = 190.0f * screen.x / 1080.0f;
    struct Case {
        glm::vec2 at;
        bool tinted;
    } cases[] = {
        {{band * 0.1f, screen.y * 0.5f}, true},                 // the left band, at its strongest
        {{band * 0.7f, screen.y * 0.5f}, true},                 // ... fading inward
        {{screen.x - band * 0.1f, screen.y * 0.3f}, true},      // the right band
        {{screen.x * 0.5f, band * 0.1f}, true},                 // the top band
        {{band * 0.1f, band * 0.1f}, true},                     // a corner
        {{screen.x * 0.5f, screen.y * 0.5f}, false},            // the middle
        {{band + 4.0f, screen.y * 0.5f}, false},                // just inside the band
        {{screen.x * 0.5f, screen.y - band - 4.0f}, false},
    };
    const glm::u8vec4 bg = background();
    int strongest = 0, fading = 0;
    for (const Case& c : cases) {
        const glm::u8vec4 p = shot.at(static_cast<int>(c.at.x), static_cast<int>(c.at.y));
        if (c.tinted) {
            EXPECT_GT(p.r, bg.r + 30) << c.at.x << ", " << c.at.y;
            EXPECT_LT(p.b, bg.b - 30) << c.at.x << ", " << c.at.y;
        } else {
            EXPECT_FALSE(test::differs(p, bg, 2)) << c.at.x << ", " << c.at.y;
        }
    }
    strongest = shot.at(static_cast<int>(band * 0.1f), static_cast<int>(screen.y * 0.5f)).r;
    fading = shot.at(static_cast<int>(band * 0.7f), static_cast<int>(screen.y * 0.5f)).r;
    EXPECT_GT(strongest, fading) << "the rim fades toward the middle";
    const double screen_area = static_cast<double>(screen.x) * static_cast<double>(screen.y);
    const double band_area = screen_area - static_cast<double>(screen.x - 2.0f * band) * (screen.y - 2.0f * band);
    EXPECT_LT(window->ui_stats().covered, band_area * 1.1) << "of " << screen_area;
}

TEST_F(UiDrawing, SquareRectsCoverExactlyTheirPixels) {
    // Rects on whole pixels take the flat program (and opaque ones no blending); the rest
    // keep their antialiased edge. Either way the pixels must be the ones the rect covers.
    // Canvas units are half a pixel here, so an odd canvas size puts an edge mid-pixel.
    GameObject* g = element("Panel", {540, 960}, {600, 300});
    auto* img = g->add_component<UiImage>();
    img->shape = UiShape::rect;
    open({.audio = false});
    struct Case {
        const char* name;
        glm::vec2 size;  // canvas units
        float alpha;
        bool sharp;  // the edges fall on pixel boundaries
    } cases[] = {
        {"opaque on pixels", {600, 300}, 1.0f, true},
        {"translucent on pixels", {600, 300}, 0.5f, true},
        {"opaque mid-pixel", {602, 300}, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g->get_component<UiRect>()->place({0, 0}, {540, 960}, c.size);
        img->color = {1, 0, 0, c.alpha};
        const Image shot = capture();
        const glm::u8vec4 bg = shot.at(2, 2);
        const Rect r = screen_rect(*g);
        const int y = static_cast<int>(r.center().y);
        const int left = static_cast<int>(std::floor(r.min.x)), right = static_cast<int>(std::floor(r.max.x));
        const int red = static_cast<int>(std::lround(255.0 * c.alpha + bg.r * (1.0 - c.alpha)));
        EXPECT_EQ(shot.at(left - 1, y), bg);
        EXPECT_NEAR(shot.at(left + 1, y).r, red, 2);
        EXPECT_NEAR(shot.at(right - 1, y).r, red, 2);
        for (int x : {left, right}) {
            SCOPED_TRACE(x);
            if (c.sharp) {
                EXPECT_EQ(shot.at(x, y), x == left ? glm::u8vec4(shot.at(left + 1, y)) : bg);
            } else {
                // Half covered: between the fill and the background.
                EXPECT_GT(shot.at(x, y).r, bg.r + 20);
                EXPECT_LT(shot.at(x, y).r, 235);
            }
        }
    }
}

TEST_F(UiDrawing, OpaqueFullScreenLayerHidesWhatLiesUnder) {
    // Under an opaque layer over the whole screen nothing is drawn, the scene included;
    // a translucent one lets both show through.
    DemoScene scene;
    build_demo_scene(engine, {.runners = 2, .props = 10, .hud = true, .animate = false}, scene);
    canvas->get_component<UiCanvas>()->sort_order = 1;  // over the scene's HUD
    GameObject* layer = element("Layer", {540, 960}, {1080, 1920});
    layer->get_component<UiRect>()->stretch();
    auto* img = layer->add_component<UiImage>();
    img->shape = UiShape::rect;
    open({.audio = false});
    struct Case {
        float alpha;
        bool hides;
    } cases[] = {{1.0f, true}, {0.6f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        img->color = {0.2f, 0.1f, 0.4f, c.alpha};
        const Image shot = capture();
        EXPECT_EQ(window->ui_stats().hidden_quads > 0, c.hides);
        EXPECT_EQ(window->scene_stats().mesh_draw_calls == 0, c.hides);
        EXPECT_EQ(image_stats(shot).distinct_colors == 1u, c.hides);
        if (c.hides) {
            EXPECT_EQ(shot.at(270, 480), glm::u8vec4(51, 26, 102, 255));
        }
    }
}

TEST_F(UiDrawing, QuadsApartShareDrawsAndOverlappingOnesKeepTheirOrder) {
    // Quads of one program go out in one draw when nothing drawn between them overlaps
    // them; where a later element covers an earlier one's text, the text stays hidden.
    struct Part {
        glm::vec2 centre, size;
        glm::vec4 color;
        const char* text;  // nullptr: none
    };
    struct Case {
        const char* name;
        std::vector<Part> parts;  // in drawing order
        int draw_calls;
        int covered;  // the part whose centre must show its own fill alone, or -1
    } cases[] = {
        {"four labelled boxes in a row: one draw for the boxes, one for the texts",
         {{{150, 960}, {200, 120}, {0.8f, 0.2f, 0.2f, 1}, "AB"},
          {{400, 960}, {200, 120}, {0.2f, 0.8f, 0.2f, 1}, "CD"},
          {{650, 960}, {200, 120}, {0.2f, 0.2f, 0.8f, 1}, "EF"},
          {{900, 960}, {200, 120}, {0.8f, 0.8f, 0.2f, 1}, "GH"}},
         2, -1},
        {"a box over a labelled box: the label cannot wait for the second box",
         {{{540, 960}, {500, 240}, {0.8f, 0.2f, 0.2f, 1}, "TEXT"}, {{540, 960}, {500, 240}, {0.1f, 0.2f, 0.7f, 1}, nullptr}},
         3, 1},
    };
    open({.audio = false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> made;
        for (const Part& part : c.parts) {
            GameObject* g = element("Part", part.centre, part.size);
            auto* img = g->add_component<UiImage>();
            img->shape = UiShape::rounded;
            img->corner_radius = 20;
            img->color = part.color;
            if (part.text) {
                auto* t = g->add_component<UiText>();
                t->text = part.text;
                t->font_size = 70;
                t->color = {1, 1, 1, 1};
            }
            made.push_back(g);
        }
        const Image shot = capture();
        EXPECT_EQ(window->ui_stats().draw_calls, c.draw_calls);
        if (c.covered >= 0) {
            const GameObject& top = *made[static_cast<std::size_t>(c.covered)];
            const Rect r = screen_rect(top);
            const Rect inner{r.min + 30.0f, r.max - 30.0f};
            const glm::vec4 fill = c.parts[static_cast<std::size_t>(c.covered)].color;
            const glm::u8vec4 expect{glm::round(glm::vec3(fill) * 255.0f), 255};
            EXPECT_EQ(test::region_stats(shot, inner, expect, 8).inked, 0) << "the text under the top box shows";
        } else {
            // Every label still inks its box.
            for (const GameObject* g : made) {
                const Rect r = screen_rect(*g);
                EXPECT_GT(test::region_stats(shot, r, background()).inked, 100);
            }
        }
        for (GameObject* g : made) engine.destroy(g);
    }
}

TEST_F(UiDrawing, SliderFillsTheShareOfItsValue) {
    GameObject* g = element("Bar", {540, 960}, {800, 60});
    auto* slider = g->add_component<UiSlider>();
    slider->min_value = 10;
    slider->max_value = 20;
    slider->fill_color = {1, 1, 0, 1};
    slider->back_color = {0, 0, 0, 1};
    open({.audio = false});
    const Rect r = screen_rect(*g);
    auto yellow_at = [&](const Image& img, float fraction) {
        const glm::u8vec4 p = img.at(static_cast<int>(r.min.x + r.size().x * fraction), static_cast<int>(r.center().y));
        return p.r > 200 && p.g > 200 && p.b < 60;
    };
    struct Case {
        float value;
        bool at_20, at_50, at_80;
    } cases[] = {
        {10, false, false, false},  // empty at the minimum
        {12.5f, true, false, false},
        {16.5f, true, true, false},
        {20, true, true, true},     // full at the maximum
        {25, true, true, true},     // past it stays full
    };
    for (const Case& c : cases) {
        slider->value = c.value;
        const Image img = capture();
        EXPECT_EQ(yellow_at(img, 0.2f), c.at_20) << c.value;
        EXPECT_EQ(yellow_at(img, 0.5f), c.at_50) << c.value;
        EXPECT_EQ(yellow_at(img, 0.8f), c.at_80) << c.value;
    }
}

TEST_F(UiDrawing, JoystickKnobFollowsTheFinger) {
    GameObject* g = element("Joystick", {540, 1200}, {400, 400});
    g->add_component<Joystick>()->radius = 160;
    open({.audio = false});
    const Rect r = screen_rect(*g);
    auto knob_x = [&](const Image& img) {
        // The knob is the brightest thing there: its centroid of near-white pixels.
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x)
                if (test::luminance(img.at(x, y)) > 225) {
                    sum += x;
                    ++n;
                }
        return n ? sum / n : -1.0;
    };
    const double rest = knob_x(capture());
    EXPECT_NEAR(rest, r.center().x, 3.0);
    push_mouse(SDL_MOUSEBUTTONDOWN, r.center());
    frames(1);
    push_mouse(SDL_MOUSEMOTION, r.center() + glm::vec2(60.0f, 0.0f));
    const double pushed = knob_x(capture());
    EXPECT_NEAR(pushed, r.center().x + 60.0, 6.0);
    push_mouse(SDL_MOUSEBUTTONUP, r.center() + glm::vec2(60.0f, 0.0f));
    EXPECT_NEAR(knob_x(capture()), r.center().x, 3.0);
}

// The overlays over the demo scene, with the close control wired to a counter.
class AdOverlayDrawing : public test::WindowTest {
protected:
    void open_with_overlay() {
        build_demo_scene(engine, {.runners = 2, .props = 0, .hud = true, .animate = false}, scene);
        WindowOptions options;
        options.audio = false;
        options.ad_overlay = [this] { return state; };
        options.ad_close = [this] {
            ++closes;
            state.fullscreen = false;
        };
        options.ad_click = [this] { ++clicks; };
        options.banner_click = [this] { ++banner_clicks; };
        open(options);
        frames(2);
        layout = layout_ad_overlay(window->window_size());
    }
    DemoScene scene;
    AdOverlayState state;
    AdOverlayLayout layout;
    int closes = 0, clicks = 0, banner_clicks = 0;
};

TEST_F(AdOverlayDrawing, CardCoversTheGameAndItsCloseControlCloses) {
    open_with_overlay();
    const Image before = capture();
    state = {.fullscreen = true, .title = "Ad", .format = "Interstitial", .seconds_left = 3.2, .closable = true};
    const Image shown = capture();
    write_png((std::filesystem::path(::testing::TempDir()) / "nf_ad_card.png").string(), shown);
    // The card's lower half is white where the game showed its scene (a strip along its
    // left margin, clear of the texts).
    const Rect body{{layout.card.min.x + 8, layout.card.center().y + 20},
                    {layout.card.min.x + 30, layout.card.max.y - 40}};
    EXPECT_GT(test::region_stats(shown, body, {}).mean_luminance, 245.0);
    EXPECT_LT(test::region_stats(before, body, {}).mean_luminance, 240.0);
    // The countdown and the close mark are drawn in white on dark.
    auto bright = [&](const Rect& r) {
        int n = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x)
                if (test::luminance(shown.at(x, y)) > 220) ++n;
        return n;
    };
    EXPECT_GT(bright(layout.countdown), 20);
    EXPECT_GT(bright(layout.close), 20);

    // Taps on the game's own play button go to the card, not to the game.
    const Rect play = screen_rect(scene.play->game_object());
    click(play.center());
    EXPECT_EQ(scene.play_clicks, 0);
    EXPECT_EQ(closes, 0);
    click(layout.card.center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(closes, 0);
    click(layout.close.center());
    EXPECT_EQ(closes, 1);
    // Closed: the game takes taps again.
    click(play.center());
    EXPECT_EQ(scene.play_clicks, 1);
}

TEST_F(AdOverlayDrawing, CloseControlWaitsUntilClosable) {
    open_with_overlay();
    state = {.fullscreen = true, .title = "Ad", .format = "Rewarded", .seconds_left = 8.0, .closable = false};
    click(layout.close.center());
    EXPECT_EQ(closes, 0);
    state.closable = true;
    click(layout.close.center());
    EXPECT_EQ(closes, 1);
}

TEST_F(AdOverlayDrawing, BannerSitsAtTheBottomAndTakesItsTaps) {
    open_with_overlay();
    const Image before = capture();
    state = {.banner = true, .banner_text = "Test banner"};
    const Image shown = capture();
    write_png((std::filesystem::path(::testing::TempDir()) / "nf_ad_banner.png").string(), shown);
    // Right of the centred text, the strip is plain white.
    const float right = layout.banner.center().x + layout.banner.size().x * 0.3f;
    const Rect strip{{right, layout.banner.min.y + 4}, {right + 40, layout.banner.max.y}};
    EXPECT_GT(test::region_stats(shown, strip, {}).mean_luminance, 245.0);
    EXPECT_LT(test::region_stats(before, strip, {}).mean_luminance, 240.0);
    click(layout.banner.center());
    EXPECT_EQ(banner_clicks, 1);
    EXPECT_TRUE(engine.input().frame_events().empty());
    // Above the banner the game still plays.
    const Rect play = screen_rect(scene.play->game_object());
    click(play.center());
    EXPECT_EQ(scene.play_clicks, 1);
}

}  // namespace
}  // namespace nf::frontend
