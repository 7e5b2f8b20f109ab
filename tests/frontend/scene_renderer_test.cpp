// The scene renderer's two ways of drawing the objects that share a mesh: hardware
// instancing (the native window) and copies of the mesh read from a uniform block (the
// browser), drawn side by side into offscreen framebuffers of the window's context.
#include <cstdint>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh.h"
#include "engine/render/render.h"
#include "frontend/demo_scene.h"
#include "frontend/font_texture.h"
#include "frontend/scene_renderer.h"
#include "tests/frontend/window_fixture.h"

namespace nf::frontend {
namespace {

using test::WindowTest;

// A colour and depth framebuffer of `size`, bound while it lives.
class Offscreen {
public:
    explicit Offscreen(glm::ivec2 size) : m_size(size) {
        glGenFramebuffers(1, &m_fbo);
        glGenRenderbuffers(2, m_rbo);
        glBindRenderbuffer(GL_RENDERBUFFER, m_rbo[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, m_rbo[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_rbo[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_rbo[1]);
    }
    ~Offscreen() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, m_rbo);
        glDeleteFramebuffers(1, &m_fbo);
    }
    bool complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }
    std::vector<std::uint8_t> read() const {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(m_size.x * m_size.y * 4));
        glReadPixels(0, 0, m_size.x, m_size.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }

private:
    glm::ivec2 m_size;
    GLuint m_fbo = 0, m_rbo[2] = {};
};

TEST_F(WindowTest, CopiesOfSharedMeshesDrawTheVeryPixelsOfInstancing) {
    // The demo field (figures, props, shadows, 3D text) and, in front of the camera, a
    // wall of small cubes that share one mesh, more than one uniform block holds, every
    // third mirrored and every fifth translucent.
    DemoScene scene;
    DemoSceneOptions so;
    so.props = demo_props_for(300, so.runners);
    so.animate = false;
    build_demo_scene(engine, so, scene);
    auto solid = Material::make("Solid", {0.9f, 0.4f, 0.2f, 1.0f});
    auto glass = Material::make("Glass", {0.3f, 0.6f, 1.0f, 0.5f});
    const Camera* camera = nullptr;
    open({.audio = false});
    camera = Camera::main(engine);
    ASSERT_NE(camera, nullptr);
    const Transform& eye = camera->transform();
    int cubes = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 24; ++x, ++cubes) {
            GameObject* c = engine.create_object("Cube");
            const glm::vec3 at = eye.position() + eye.forward() * 12.0f + eye.right() * ((static_cast<float>(x) - 11.5f) * 0.3f) +
                                 eye.up() * ((static_cast<float>(y) - 14.5f) * 0.3f);
            c->transform().set_position(at);
            c->transform().set_local_scale(glm::vec3(cubes % 3 == 0 ? -0.2f : 0.2f, 0.2f, 0.2f));
            auto* r = c->add_component<MeshRenderer>();
            r->mesh = primitives::cube();
            r->set_shared_material(cubes % 5 == 0 ? glass : solid);
        }
    frames(1);

    const glm::ivec2 size = window->drawable_size();
    FontTexture font;
    struct Way {
        const char* name;
        bool copies;
        std::vector<std::uint8_t> pixels;
        SceneStats stats;
    } ways[] = {{"instances", false, {}, {}}, {"copies", true, {}, {}}};
    for (Way& w : ways) {
        SceneRenderer renderer;
        ASSERT_TRUE(renderer.init(&font, w.copies)) << w.name << ": " << renderer.error();
        Offscreen target(size);
        ASSERT_TRUE(target.complete());
        // Twice: the second frame reuses the buffers (and copies) the first one grew.
        renderer.draw(engine, size);
        renderer.draw(engine, size);
        w.pixels = target.read();
        w.stats = renderer.stats();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << w.name;
    }
    const Way &instanced = ways[0], &copied = ways[1];
    EXPECT_GT(instanced.stats.instances, cubes);
    EXPECT_EQ(copied.stats.instances, instanced.stats.instances);
    EXPECT_EQ(copied.stats.shadows, instanced.stats.shadows);
    EXPECT_GT(copied.stats.shadows, 0);
    EXPECT_GT(copied.stats.texts, 0);
    // The cubes' batch is split over several blocks, so there are more draws as copies.
    EXPECT_GT(copied.stats.mesh_draw_calls, instanced.stats.mesh_draw_calls);
    ASSERT_EQ(copied.pixels.size(), instanced.pixels.size());
    std::size_t differ = 0, lit = 0;
    for (std::size_t i = 0; i < copied.pixels.size(); i += 4) {
        differ += copied.pixels[i] != instanced.pixels[i] || copied.pixels[i + 1] != instanced.pixels[i + 1] ||
                  copied.pixels[i + 2] != instanced.pixels[i + 2];
        lit += instanced.pixels[i] + instanced.pixels[i + 1] + instanced.pixels[i + 2] > 0;
    }
    EXPECT_GT(lit, copied.pixels.size() / 8);  // a picture, not an empty target
    EXPECT_EQ(differ, 0u);
}

// The sky kept to the rows that large boxes and planes leave uncovered draws the very
// pixels of a sky over the whole screen, seen from poses where the ground fills the view,
// where the horizon shows, from under the ground (which culling then drops), from inside
// a box, rolled, with boxes cut by the near plane or mirrored, and down a slab whose
// walls meet its rims edge to edge. Whatever neither the
// sky nor the scene draws keeps the magenta the target starts with.
TEST_F(WindowTest, TheSkyKeptToUncoveredRowsDrawsTheVeryPixelsOfAWholeScreenSky) {
    auto sand = Material::make("Sand", {0.9f, 0.8f, 0.6f, 1.0f});
    auto wall = Material::make("Wall", {0.4f, 0.5f, 0.8f, 1.0f});
    const auto add = [&](PrimitiveKind kind, glm::vec3 at, glm::vec3 scale, glm::vec3 euler, std::shared_ptr<Material> m) {
        GameObject* g = engine.create_object("Piece");
        g->transform().set_position(at);
        g->transform().set_local_scale(scale);
        g->transform().set_euler_angles(euler);
        auto* r = g->add_component<MeshRenderer>();
        r->mesh = primitives::get(kind);
        r->set_shared_material(std::move(m));
    };
    add(PrimitiveKind::plane, {0, 0, 20}, {6, 1, 8}, {0, 0, 0}, sand);        // 60 × 80 of ground
    add(PrimitiveKind::cube, {-14, 2, 20}, {2, 4, 80}, {0, 0, 0}, wall);       // side walls
    add(PrimitiveKind::cube, {14, 2, 20}, {-2, 4, 80}, {0, 0, 0}, wall);       // mirrored
    add(PrimitiveKind::cube, {0, 6, 58}, {20, 12, 1}, {0, 20, 0}, wall);       // a turned far wall
    add(PrimitiveKind::cube, {1.5f, 4.5f, -7.5f}, {3, 3, 3}, {10, 30, 0}, wall);  // by the eye
    // Further along, a slab of ground with walls standing on its very rims: their faces
    // meet edge to edge, no overlap to count on.
    add(PrimitiveKind::cube, {100, -0.5f, 32.5f}, {20, 1, 105}, {0, 0, 0}, sand);
    add(PrimitiveKind::cube, {89.5f, 4, 32.5f}, {1, 8, 105}, {0, 0, 0}, wall);
    add(PrimitiveKind::cube, {110.5f, 4, 32.5f}, {1, 8, 105}, {0, 0, 0}, wall);
    GameObject* cam = engine.create_object("Camera");
    auto* camera = cam->add_component<Camera>();
    camera->far_plane = 90.0f;
    open({.audio = false});

    struct Pose {
        const char* name;
        glm::vec3 eye, target;
        float roll;
        enum { hidden, whole, either } sky;  // most of the sky rows skipped, none, or no telling
    } poses[] = {
        {"looking down on the ground", {0, 30, -10}, {0, 0, 20}, 0.0f, Pose::hidden},
        {"the horizon in view", {0, 3, -12}, {0, 3, 20}, 0.0f, Pose::hidden},
        {"rolled", {0, 6, -12}, {0, 2, 20}, 25.0f, Pose::hidden},
        {"from under the ground", {0, -3, -5}, {0, 1, 20}, 0.0f, Pose::whole},
        {"inside the box by the eye", {1.5f, 4.5f, -7.5f}, {0, 0, 20}, 0.0f, Pose::either},
        {"through the near plane of the box by the eye", {1.5f, 4.5f, -9.65f}, {1.5f, 4.5f, 20}, 0.0f, Pose::either},
        {"beyond the far plane", {0, 40, -80}, {0, 0, 20}, 0.0f, Pose::whole},
        {"down a walled slab", {100, 9, -6}, {100, 1, 30}, 0.0f, Pose::hidden},
        {"down a walled slab, rolled", {100, 9, -6}, {100, 1, 30}, 8.0f, Pose::hidden},
    };
    const glm::ivec2 size = window->drawable_size();
    FontTexture font;
    SceneRenderer renderer;
    ASSERT_TRUE(renderer.init(&font)) << renderer.error();
    Offscreen target(size);
    ASSERT_TRUE(target.complete());
    const auto draw = [&](bool cover) {
        renderer.set_sky_cover(cover);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.draw(engine, size);
        return std::pair{target.read(), renderer.stats().sky_rows};
    };
    for (const Pose& p : poses) {
        SCOPED_TRACE(p.name);
        cam->transform().set_position(p.eye);
        cam->transform().look_at(p.target);
        cam->transform().set_rotation(cam->transform().rotation() * glm::angleAxis(glm::radians(p.roll), glm::vec3(0, 0, 1)));
        const auto [whole, whole_rows] = draw(false);
        const auto [kept, kept_rows] = draw(true);
        EXPECT_EQ(whole_rows, size.y);
        if (p.sky == Pose::hidden) {
            EXPECT_LT(kept_rows, size.y * 3 / 4);
        }
        if (p.sky == Pose::whole) {
            EXPECT_EQ(kept_rows, size.y);
        }
        std::size_t differ = 0, magenta = 0;
        for (std::size_t i = 0; i < whole.size(); i += 4) {
            differ += whole[i] != kept[i] || whole[i + 1] != kept[i + 1] || whole[i + 2] != kept[i + 2];
            magenta += kept[i] == 255 && kept[i + 1] == 0 && kept[i + 2] == 255;
        }
        EXPECT_EQ(differ, 0u);
        EXPECT_EQ(magenta, 0u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
}  // namespace nf::frontend
