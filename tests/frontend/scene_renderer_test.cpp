// The scene renderer's two ways of drawing the objects that share a mesh: hardware
// instancing (the native window) and copies of the mesh read from a uniform block (the
// browser), drawn side by side into offscreen framebuffers of the window's context.
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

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

}  // namespace
}  // namespace nf::frontend
