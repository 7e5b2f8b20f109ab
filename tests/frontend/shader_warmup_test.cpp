// The shader warm-up: once it has run, the frames of a scene that uses everything the
// renderers can draw build no program of their own.
#include "frontend/shader_warmup.h"

#include "engine/render/render.h"
#include "frontend/demo_scene.h"
#include "frontend/gl_program.h"
#include "frontend/ui_renderer.h"
#include "tests/frontend/window_fixture.h"

namespace nf::frontend {
namespace {

class ShaderWarmupTest : public test::WindowTest {
protected:
    // The demo scene (meshes, shadows, particles, a HUD, lit by one sun as every scene
    // of the game is), plus what it lacks: glass, 3D text and every icon.
    void build_everything() {
        DemoScene demo;
        build_demo_scene(engine, {.runners = 4}, demo);
        GameObject* glass = engine.create_object("Glass");
        glass->transform().set_local_position({0.0f, 1.0f, 4.0f});
        auto* r = glass->add_component<MeshRenderer>();
        r->mesh = primitives::cube();
        r->set_shared_material(Material::make("glass", {0.6f, 0.9f, 1.0f, 0.4f}));
        glass->add_component<Text3D>()->text = "7";
        for (int id = 0; id < UiRenderer::icon_count(); ++id) {
            GameObject* g = engine.create_object("Icon", demo.canvas);
            g->add_component<UiRect>()->place({0.0f, 0.0f}, {60.0f + 70.0f * static_cast<float>(id % 14), 1500.0f + 80.0f * static_cast<float>(id / 14)}, {64.0f, 64.0f});
            auto* image = g->add_component<UiImage>();
            image->shape = UiShape::icon;
            image->icon = std::string(UiRenderer::icon_name(id));
        }
    }
};

TEST_F(ShaderWarmupTest, AfterTheWarmUpASceneOfEverythingBuildsNoProgram) {
    open({.audio = false, .warm_shaders = true});
    frames(ShaderWarmup::pieces() + 1);  // the warm-up runs a piece a frame after the first
    const int before = GlProgram::builds();
    build_everything();
    frames(3);
    EXPECT_EQ(GlProgram::builds(), before) << "programs built in the scene's first frames";
    EXPECT_TRUE(window->scene_stats().camera);
}

TEST_F(ShaderWarmupTest, WithoutItTheSameSceneBuildsProgramsInItsFirstFrames) {
    // The check above bites: the very scene, unwarmed, pays for its programs itself.
    open({.audio = false, .warm_shaders = false});
    frames(ShaderWarmup::pieces() + 1);
    const int before = GlProgram::builds();
    build_everything();
    frames(3);
    EXPECT_GT(GlProgram::builds(), before);
}

}  // namespace
}  // namespace nf::frontend
