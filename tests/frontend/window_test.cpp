// The window end to end: the demo scene drawn into a screenshot, instancing, focus
// changes reaching the engine, and a UI button taking an SDL click.
#include <filesystem>
#include <fstream>

#include "engine/render/mesh.h"
#include "engine/render/render.h"
#include "frontend/demo_scene.h"
#include "frontend/ui_renderer.h"
#include "tests/frontend/window_fixture.h"

namespace nf::frontend {
namespace {

using test::WindowTest;

TEST(WindowSmoke, DemoSceneScreenshotAfterSixtyFramesIsAPicture) {
    test::use_headless_drivers();
    Engine engine;
    DemoScene scene;
    build_demo_scene(engine, {}, scene);

    const std::string path = (std::filesystem::path(::testing::TempDir()) / "nf_window_smoke.png").string();
    std::filesystem::remove(path);
    int frames = 0;
    WindowOptions options;
    options.screenshot_path = path;
    options.screenshot_at = 1.0;  // the 60th frame at 1/60 s
    options.fixed_dt = 1.0 / 60.0;
    options.paced = false;
    options.max_frames = 600;  // a run that never reaches the time fails instead of hanging
    options.on_frame = [&](Engine&) {
        ++frames;
        return true;
    };
    ASSERT_EQ(run_window(engine, options), 0);
    EXPECT_GE(frames, 60);

    const Image shot = read_png(path);
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);
    const ImageStats stats = image_stats(shot);
    // A blank or one-colour frame has a handful of colours and no variance; a lit scene
    // with a gradient sky and text has thousands.
    EXPECT_GT(stats.distinct_colors, 2000u);
    EXPECT_GT(stats.luminance_variance, 150.0);
    // Not a single colour in any quarter of the screen either.
    for (int q = 0; q < 4; ++q) {
        Image part;
        part.width = shot.width;
        part.height = shot.height / 4;
        part.rgba.assign(shot.rgba.begin() + static_cast<std::ptrdiff_t>(q * part.height * shot.width * 4),
                         shot.rgba.begin() + static_cast<std::ptrdiff_t>((q + 1) * part.height * shot.width * 4));
        EXPECT_GT(image_stats(part).distinct_colors, 100u) << "quarter " << q;
    }
    std::printf("smoke screenshot: %s (%zu colors)\n", path.c_str(), stats.distinct_colors);
}

TEST(WindowSmoke, ScreenshotThatCannotBeWrittenFailsTheRun) {
    test::use_headless_drivers();
    Engine engine;
    DemoScene scene;
    build_demo_scene(engine, {.runners = 1, .props = 0, .hud = false, .animate = false}, scene);
    WindowOptions options;
    options.screenshot_path = "/nonexistent-dir/shot.png";
    options.fixed_dt = 1.0 / 60.0;
    options.paced = false;
    options.audio = false;
    options.max_frames = 10;
    EXPECT_EQ(run_window(engine, options), 1);
}

TEST(WindowSmoke, RunEndingBeforeTheScreenshotTimeIsAFailure) {
    test::use_headless_drivers();
    Engine engine;
    engine.log().enable_capture();
    WindowOptions options;
    options.screenshot_path = (std::filesystem::path(::testing::TempDir()) / "nf_never.png").string();
    options.screenshot_at = 100.0;
    options.fixed_dt = 1.0 / 60.0;
    options.paced = false;
    options.audio = false;
    options.max_frames = 5;
    EXPECT_EQ(run_window(engine, options), 1);
    EXPECT_TRUE(engine.log().contains("[window] the run ended before the screenshot time 100.00 s"));
}

TEST_F(WindowTest, OnFrameReturningFalseEndsTheRun) {
    int calls = 0;
    WindowOptions options;
    options.audio = false;
    options.fixed_dt = dt;
    options.paced = false;
    options.on_frame = [&](Engine&) { return ++calls < 4; };
    EXPECT_EQ(run_window(engine, options), 0);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(engine.time().frame, 3u);
}

TEST_F(WindowTest, ObjectsSharingAMeshGoOutInOneDraw) {
    DemoScene scene;
    DemoSceneOptions so;
    so.props = demo_props_for(300, so.runners);
    build_demo_scene(engine, so, scene);
    ASSERT_EQ(scene.primitives, 300);
    open({.audio = false});
    frames(3);
    const SceneStats& s = window->scene_stats();
    EXPECT_TRUE(s.camera);
    // Every renderer is either drawn or culled, and six primitive kinds need one draw
    // each per detail level in use: the four curved kinds have primitives::detail_levels,
    // the cube and plane one.
    EXPECT_EQ(s.instances + s.culled, 300);
    EXPECT_GT(s.instances, 150);
    EXPECT_LE(s.mesh_draw_calls, 2 + 4 * primitives::detail_levels);
    EXPECT_GT(s.reduced, 0);  // the far ones are drawn with fewer segments
    EXPECT_GT(s.shadows, 0);
    EXPECT_GT(s.texts, 0);
}

TEST_F(WindowTest, MirroredAndCustomMeshesAreDrawnFromBothSidesCorrectly) {
    // A cube seen from the front, once plain and once mirrored by a negative scale: both
    // must show their lit front, not their inside.
    engine.render_settings().sky = nullptr;
    GameObject* cam = engine.create_object("Camera");
    cam->transform().set_position({0, 0, -5});
    cam->add_component<Camera>()->clear_color = {0, 0, 0, 1};
    auto white = Material::make("White", {1, 1, 1, 1});
    white->unlit = true;
    struct Case {
        const char* name;
        glm::vec3 scale;
    } cases[] = {
        {"plain", {1, 1, 1}},      // front faces clockwise on screen
        {"mirrored", {-1, 1, 1}},  // winding flipped by the matrix
    };
    GameObject* cube = engine.create_object("Cube");
    auto* r = cube->add_component<MeshRenderer>();
    r->mesh = primitives::cube();
    r->set_shared_material(white);
    open({.audio = false});
    for (const Case& c : cases) {
        cube->transform().set_local_scale(c.scale);
        const Image img = capture();
        // The centre of the screen is the cube's front face.
        EXPECT_GT(test::luminance(img.at(270, 480)), 200.0) << c.name;
        EXPECT_EQ(window->scene_stats().instances, 1) << c.name;
    }
}

TEST_F(WindowTest, SkyGradesFromHorizonAndLeavesTheSceneAlone) {
    // A level camera: the middle row looks at the horizon, rows above turn to the top
    // colour and rows below to the bottom's, and an opaque cube in front keeps its own.
    auto& sky = *engine.render_settings().sky;
    sky.top = {0, 0, 1};
    sky.horizon = {1, 0, 0};
    sky.bottom = {0, 1, 0};
    GameObject* cam = engine.create_object("Camera");
    cam->transform().set_position({0, 0, -5});
    cam->add_component<Camera>();
    auto white = Material::make("White", {1, 1, 1, 1});
    white->unlit = true;
    GameObject* cube = engine.create_object("Cube");
    auto* r = cube->add_component<MeshRenderer>();
    r->mesh = primitives::cube();
    r->set_shared_material(white);
    open({.audio = false});
    const Image img = capture();
    const int x = 10, mid = img.height / 2;
    const auto px = [&](int y) { return img.at(x, y); };
    EXPECT_GT(px(mid).r, 240) << "horizon";
    EXPECT_LT(px(mid).b, 20) << "horizon";
    EXPECT_LT(px(mid).g, 20) << "horizon";
    EXPECT_GT(px(0).b, px(0).r) << "top";
    EXPECT_EQ(px(0).g, 0) << "top";
    EXPECT_GT(px(img.height - 1).g, px(img.height - 1).r) << "bottom";
    EXPECT_EQ(px(img.height - 1).b, 0) << "bottom";
    // Smooth: each colour moves one way from the horizon outwards, in small steps.
    for (int y = mid - 2; y >= 0; --y) {  // the horizon falls between rows mid - 1 and mid
        EXPECT_GE(px(y).b, px(y + 1).b) << y;
        EXPECT_LE(px(y).r, px(y + 1).r) << y;
        EXPECT_LE(px(y).b - px(y + 1).b, 24) << y;
    }
    for (int y = mid + 1; y < img.height; ++y) {
        EXPECT_GE(px(y).g, px(y - 1).g) << y;
        EXPECT_LE(px(y).g - px(y - 1).g, 24) << y;
    }
    const auto centre = img.at(img.width / 2, mid);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 200);
    EXPECT_GT(centre.b, 200);
}

TEST_F(WindowTest, ClosedMeshesHideTheirBackFaces) {
    // Seen from inside, a custom box shows its inner faces unless it says it is closed
    // and wound outward, when they are skipped like a primitive's.
    engine.render_settings().sky = nullptr;
    GameObject* cam = engine.create_object("Camera");
    cam->add_component<Camera>()->clear_color = {0, 0, 0, 1};
    auto white = Material::make("White", {1, 1, 1, 1});
    white->unlit = true;
    GameObject* box = engine.create_object("Box");
    box->transform().set_local_scale(glm::vec3(4.0f));
    auto* r = box->add_component<MeshRenderer>();
    r->set_shared_material(white);
    open({.audio = false});
    struct Case {
        bool outward;
        bool inside_shows;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        auto mesh = std::make_shared<Mesh>(*primitives::cube());
        mesh->kind = PrimitiveKind::none;  // built by game code
        mesh->outward = c.outward;
        r->mesh = mesh;
        const Image img = capture();
        EXPECT_EQ(test::luminance(img.at(270, 480)) > 200.0, c.inside_shows) << c.outward;
    }
}

TEST_F(WindowTest, MeshesTakeEveryLightOfTheScene) {
    // One program per light count: each added light brightens the lit face.
    engine.render_settings().sky = nullptr;
    GameObject* cam = engine.create_object("Camera");
    cam->transform().set_position({0, 0, -5});
    cam->add_component<Camera>()->clear_color = {0, 0, 0, 1};
    GameObject* cube = engine.create_object("Cube");
    auto* r = cube->add_component<MeshRenderer>();
    r->mesh = primitives::cube();
    r->set_shared_material(Material::make("Grey", {0.4f, 0.4f, 0.4f, 1}));
    open({.audio = false});
    double previous = 0.0;
    for (int lights = 1; lights <= 4; ++lights) {
        SCOPED_TRACE(lights);
        // Travelling along +Z, from the camera onto the cube's front.
        engine.create_object("Sun")->add_component<Light>()->intensity = 0.3f;
        const double lum = test::luminance(capture().at(270, 480));
        EXPECT_GT(lum, previous + 3.0);
        previous = lum;
    }
    for (const auto& line : engine.log().captured_texts()) EXPECT_EQ(line.find("shader"), std::string::npos) << line;
}

TEST_F(WindowTest, EveryShaderBuildsAndDrawsOnOpenGlEs) {
    // The renderer keeps to the GLES 3.0 subset so it can move to phones and browsers.
    DemoScene scene;
    build_demo_scene(engine, {}, scene);
    open({.prefer_gles = true, .audio = false});
    if (!window->gles()) GTEST_SKIP() << "no OpenGL ES context on this machine (" << window->gl_renderer() << ")";
    frames(30);
    // Icon programs are built on first use: draw every icon once.
    GameObject* canvas = engine.find("Canvas");
    ASSERT_NE(canvas, nullptr);
    for (std::string_view name : icon_names()) {
        GameObject* g = engine.create_object("Icon", canvas);
        g->add_component<UiRect>()->place({0, 0}, {100, 100}, {80, 80});
        auto* img = g->add_component<UiImage>();
        img->shape = UiShape::icon;
        img->icon = std::string(name);
    }
    const Image img = capture();
    EXPECT_GT(image_stats(img).distinct_colors, 2000u);
    EXPECT_GE(window->ui_stats().draw_calls, static_cast<int>(icon_names().size()));
    for (const auto& line : engine.log().captured_texts()) EXPECT_EQ(line.find("shader"), std::string::npos) << line;
}

TEST_F(WindowTest, FocusChangesSendTheEngineToTheBackgroundAndBack) {
    DemoScene scene;
    build_demo_scene(engine, {.runners = 2, .props = 0, .hud = false, .animate = true}, scene);
    open({.audio = false});
    frames(2);
    // The game asks the screen never to dim while it runs.
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    struct Case {
        Uint8 event;
        bool background;
    } cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, true},     // another window took the focus
        {SDL_WINDOWEVENT_FOCUS_GAINED, false},  // back
        {SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT_RESTORED, false},
        {SDL_WINDOWEVENT_HIDDEN, true},
        {SDL_WINDOWEVENT_SHOWN, false},
    };
    for (const Case& c : cases) {
        push_window_event(c.event);
        frames(1);
        EXPECT_EQ(engine.in_background(), c.background) << static_cast<int>(c.event);
        // Game time stands still in the background and runs in the foreground.
        const double before = engine.time().time;
        frames(3);
        if (c.background) {
            EXPECT_EQ(engine.time().time, before);
        } else {
            EXPECT_GT(engine.time().time, before);
        }
    }
}

TEST_F(WindowTest, ButtonTakesAnSdlClickAndLooksPressedWhileHeld) {
    DemoScene scene;
    build_demo_scene(engine, {.runners = 2, .props = 0, .hud = true, .animate = false}, scene);
    open({.audio = false});
    frames(2);
    ASSERT_TRUE(scene.play);
    const Rect play = screen_rect(scene.play->game_object());
    const Rect face{play.min + play.size() * 0.3f, play.max - play.size() * 0.3f};

    const Image released = capture();
    window->request_capture();
    push_mouse(SDL_MOUSEBUTTONDOWN, play.center());
    frames(1);
    const Image held = window->last_capture();
    write_png((std::filesystem::path(::testing::TempDir()) / "nf_button_held.png").string(), held);
    EXPECT_TRUE(scene.play->pressed());
    EXPECT_EQ(scene.play_clicks, 0) << "an ordinary button fires on release";
    // Held down, the face darkens (and sinks).
    const auto bg = glm::u8vec4(0);
    EXPECT_LT(test::region_stats(held, face, bg).mean_luminance, test::region_stats(released, face, bg).mean_luminance - 3.0);

    push_mouse(SDL_MOUSEBUTTONUP, play.center());
    frames(1);
    EXPECT_FALSE(scene.play->pressed());
    EXPECT_EQ(scene.play_clicks, 1);

    // A click on open ground fires nothing; the next click on the button fires again.
    click({270.0f, 400.0f});
    EXPECT_EQ(scene.play_clicks, 1);
    click(play.center());
    EXPECT_EQ(scene.play_clicks, 2);
}

TEST_F(WindowTest, PointerReachesTheEngineInScreenPixels) {
    open({.width = 400, .height = 800, .audio = false});
    push_mouse(SDL_MOUSEBUTTONDOWN, {100.0f, 700.0f});
    frames(1);
    EXPECT_TRUE(engine.input().pointer_down());
    EXPECT_EQ(engine.input().pointer_position(), glm::vec2(100.0f, 700.0f));
    EXPECT_EQ(engine.input().screen_size(), glm::vec2(400.0f, 800.0f));
    // The canvas keeps its reference height; its width follows the window's shape.
    EXPECT_FLOAT_EQ(engine.ui().canvas_size().y, 1920.0f);
    EXPECT_FLOAT_EQ(engine.ui().canvas_size().x, 960.0f);
    push_mouse(SDL_MOUSEBUTTONUP, {120.0f, 710.0f});
    frames(1);
    EXPECT_TRUE(engine.input().pointer_up());
    EXPECT_FALSE(engine.input().pointer_held());
}

TEST_F(WindowTest, AFrameThatLoadsASceneIsOnScreenBeforeTheSceneIsBuilt) {
    // The load runs after the engine's draw; the frame drawn just before it goes out
    // first, so a slow build waits in the time before the next frame instead of holding
    // this one back. In the background nothing is drawn, and the frozen picture still
    // goes out once a frame.
    std::uint64_t swaps_at_build = 0;
    engine.scenes().add_scene("First", [](Engine&) {});
    const int second = engine.scenes().add_scene("Second", [&](Engine&) {
        swaps_at_build = window->swap_intervals().count();
    });
    open({.audio = false});
    frames(2);
    ASSERT_EQ(window->swap_intervals().count(), 2u);
    engine.scenes().load(second);
    frames(1);
    EXPECT_EQ(engine.scenes().active_index(), second);
    EXPECT_EQ(swaps_at_build, 3u);  // this frame's swap came before the build
    EXPECT_EQ(window->swap_intervals().count(), 3u);
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(2);
    ASSERT_TRUE(engine.in_background());
    EXPECT_EQ(window->swap_intervals().count(), 5u);
}

TEST_F(WindowTest, QuitEventEndsTheRun) {
    open({.audio = false});
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(window->frame(dt));
}

}  // namespace
}  // namespace nf::frontend
