#include "frontend/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "frontend/font_texture.h"
#include "frontend/scene_renderer_internal.h"
#include "frontend/scene_shader.h"

namespace nf::frontend {

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
    for (auto& [mesh, gpu] : m_meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    const GLuint vaos[] = {m_empty_vao, m_shadow_vao, m_sprite_vao, m_text_vao};
    const GLuint buffers[] = {m_instance_vbo, m_quad_vbo, m_shadow_vbo, m_sprite_vbo, m_text_vbo};
    glDeleteVertexArrays(4, vaos);
    glDeleteBuffers(5, buffers);
}

bool SceneRenderer::init(const FontTexture* font) {
    m_font = font;
    struct Build {
        GlProgram* program;
        const char *name, *vs, *fs;
    };
    using namespace scene_shader;
    const Build builds[] = {{&m_mesh_program, "mesh", mesh_vs, mesh_fs},
                            {&m_sky_program, "sky", sky_vs, sky_fs},
                            {&m_shadow_program, "shadow", shadow_vs, shadow_fs},
                            {&m_sprite_program, "sprite", sprite_vs, sprite_fs},
                            {&m_text_program, "text3d", text_vs, text_fs}};
    for (const Build& b : builds)
        if (!b.program->build(b.name, b.vs, b.fs)) {
            m_error = b.program->error();
            return false;
        }

    glGenVertexArrays(1, &m_empty_vao);
    glGenBuffers(1, &m_instance_vbo);

    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &m_quad_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);

    // Shadows and sprites: the shared corner strip plus one instance stream each.
    auto instanced_quad = [&](GLuint& vao, GLuint& vbo, std::initializer_list<std::pair<GLint, std::size_t>> attrs,
                              std::size_t stride) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        GLuint loc = 1;
        for (auto [size, offset] : attrs) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                                  reinterpret_cast<const void*>(offset));
            glVertexAttribDivisor(loc, 1);
            ++loc;
        }
    };
    instanced_quad(m_shadow_vao, m_shadow_vbo, {{4, offsetof(Shadow, disc)}, {1, offsetof(Shadow, strength)}},
                   sizeof(Shadow));
    instanced_quad(m_sprite_vao, m_sprite_vbo,
                   {{4, offsetof(Sprite, position_size)}, {4, offsetof(Sprite, color)}}, sizeof(Sprite));

    glGenVertexArrays(1, &m_text_vao);
    glGenBuffers(1, &m_text_vbo);
    glBindVertexArray(m_text_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_text_vbo);
    const auto ts = static_cast<GLsizei>(sizeof(TextVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ts, reinterpret_cast<const void*>(offsetof(TextVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ts, reinterpret_cast<const void*>(offsetof(TextVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ts, reinterpret_cast<const void*>(offsetof(TextVertex, color)));
    glBindVertexArray(0);
    return true;
}

void SceneRenderer::draw(Engine& engine, glm::ivec2 drawable) {
    m_stats = {};
    m_batches.clear();
    m_batch_index.clear();
    m_transparent.clear();
    m_shadows.clear();
    m_sprites.clear();
    m_text.clear();
    if (++m_frames % 120 == 0) sweep_meshes();

    glViewport(0, 0, drawable.x, drawable.y);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    const Camera* camera = Camera::main(engine);
    m_stats.camera = camera != nullptr;
    const glm::vec4 clear = camera ? camera->clear_color : glm::vec4(0.5f, 0.7f, 0.9f, 1.0f);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClearDepthf(1.0f);
    // The sky covers every pixel the scene leaves, so then only depth needs clearing.
    glClear(engine.render_settings().sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Frame frame;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (!camera) {
        draw_sky(engine, nullptr, drawable);
        glDisable(GL_DEPTH_TEST);
        return;
    }
    collect(engine, *camera, drawable, frame);
    draw_meshes(frame);
    draw_sky(engine, camera, drawable);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    draw_shadows(frame);
    draw_text(frame);
    draw_particles(frame);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void SceneRenderer::draw_sky(Engine& engine, const Camera* camera, glm::ivec2 drawable) {
    const auto& sky = engine.render_settings().sky;
    if (!sky) return;  // the camera's clear colour stays
    glDepthMask(GL_FALSE);
    glUseProgram(m_sky_program.id());
    glm::mat3 basis(1.0f);
    glm::vec2 ray_scale(1.0f);
    if (camera) {
        basis = glm::mat3(camera->transform().right(), camera->transform().up(), camera->transform().forward());
        const float t = std::tan(glm::radians(camera->fov_y) * 0.5f);
        const float aspect = drawable.y > 0 ? static_cast<float>(drawable.x) / static_cast<float>(drawable.y) : 1.0f;
        ray_scale = {t * aspect, t};
    }
    glUniformMatrix3fv(m_sky_program.uniform("u_basis"), 1, GL_FALSE, glm::value_ptr(basis));
    glUniform2fv(m_sky_program.uniform("u_ray_scale"), 1, glm::value_ptr(ray_scale));
    glUniform3fv(m_sky_program.uniform("u_top"), 1, glm::value_ptr(sky->top));
    glUniform3fv(m_sky_program.uniform("u_horizon"), 1, glm::value_ptr(sky->horizon));
    glUniform3fv(m_sky_program.uniform("u_bottom"), 1, glm::value_ptr(sky->bottom));
    glUniform1f(m_sky_program.uniform("u_has_camera"), camera ? 1.0f : 0.0f);
    glBindVertexArray(m_empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::draw_meshes(Frame& frame) {
    // Farthest transparent object first, so nearer glass blends over it.
    std::sort(m_transparent.begin(), m_transparent.end(),
              [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    m_upload.clear();
    for (const Batch& b : m_batches) m_upload.insert(m_upload.end(), b.instances.begin(), b.instances.end());
    for (const Transparent& t : m_transparent) m_upload.push_back(t.instance);
    if (m_upload.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, m_instance_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_upload.size() * sizeof(Instance)), m_upload.data(),
                 GL_STREAM_DRAW);

    glUseProgram(m_mesh_program.id());
    glUniformMatrix4fv(m_mesh_program.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(frame.view_proj));
    glUniform3fv(m_mesh_program.uniform("u_eye"), 1, glm::value_ptr(frame.eye));
    glUniform1i(m_mesh_program.uniform("u_light_count"), frame.light_count);
    glUniform3fv(m_mesh_program.uniform("u_light_dir"), max_lights, glm::value_ptr(frame.light_dir[0]));
    glUniform3fv(m_mesh_program.uniform("u_light_color"), max_lights, glm::value_ptr(frame.light_color[0]));
    glUniform3fv(m_mesh_program.uniform("u_ambient"), 1, glm::value_ptr(frame.ambient));
    glUniform3fv(m_mesh_program.uniform("u_sky_tint"), 1, glm::value_ptr(frame.sky_tint));
    glUniform3fv(m_mesh_program.uniform("u_ground_tint"), 1, glm::value_ptr(frame.ground_tint));
    glUniform3fv(m_mesh_program.uniform("u_fog_color"), 1, glm::value_ptr(frame.fog_color));
    glUniform2fv(m_mesh_program.uniform("u_fog"), 1, glm::value_ptr(frame.fog));

    auto draw_one = [&](GpuMesh* mesh, bool mirrored, std::size_t first, std::size_t count) {
        if (mesh->cull) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(mirrored ? GL_CCW : GL_CW);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glBindVertexArray(mesh->vao);
        bind_instances(first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->index_count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        ++m_stats.mesh_draw_calls;
        m_stats.instances += static_cast<int>(count);
    };
    std::size_t first = 0;
    for (const Batch& b : m_batches) {
        draw_one(b.mesh, b.mirrored, first, b.instances.size());
        first += b.instances.size();
    }
    if (!m_transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Neighbours in depth order that share a mesh still go out together.
        std::size_t i = 0;
        while (i < m_transparent.size()) {
            std::size_t j = i + 1;
            while (j < m_transparent.size() && m_transparent[j].mesh == m_transparent[i].mesh &&
                   m_transparent[j].mirrored == m_transparent[i].mirrored)
                ++j;
            draw_one(m_transparent[i].mesh, m_transparent[i].mirrored, first + i, j - i);
            i = j;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
}

void SceneRenderer::draw_shadows(Frame& frame) {
    m_stats.shadows = static_cast<int>(m_shadows.size());
    if (m_shadows.empty()) return;
    glUseProgram(m_shadow_program.id());
    glUniformMatrix4fv(m_shadow_program.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(frame.view_proj));
    glBindBuffer(GL_ARRAY_BUFFER, m_shadow_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_shadows.size() * sizeof(Shadow)), m_shadows.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    glBindVertexArray(m_shadow_vao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(m_shadows.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::draw_text(Frame& frame) {
    if (frame.texts.empty() || !m_font) return;
    const Font& font = m_font->font();
    for (const Frame::Text& t : frame.texts) {
        // Laid out around the object's position: centred both ways.
        const TextLayout layout = font.layout(t.text->text, t.text->size, TextAlign::center, Rect{{0, 0}, {0, 0}}, false);
        for (const GlyphQuad& q : layout.quads) {
            auto at = [&](float x, float y) { return t.position + t.right * x - t.up * y; };
            const TextVertex v00{at(q.min.x, q.min.y), q.uv0, t.text->color};
            const TextVertex v10{at(q.max.x, q.min.y), {q.uv1.x, q.uv0.y}, t.text->color};
            const TextVertex v01{at(q.min.x, q.max.y), {q.uv0.x, q.uv1.y}, t.text->color};
            const TextVertex v11{at(q.max.x, q.max.y), q.uv1, t.text->color};
            m_text.insert(m_text.end(), {v00, v10, v11, v00, v11, v01});
        }
        ++m_stats.texts;
    }
    if (m_text.empty()) return;
    glUseProgram(m_text_program.id());
    glUniformMatrix4fv(m_text_program.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(frame.view_proj));
    glUniform1i(m_text_program.uniform("u_atlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_font->id());
    glBindBuffer(GL_ARRAY_BUFFER, m_text_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_text.size() * sizeof(TextVertex)), m_text.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(m_text_vao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_text.size()));
}

void SceneRenderer::draw_particles(Frame& frame) {
    m_stats.particles = static_cast<int>(m_sprites.size());
    if (m_sprites.empty()) return;
    glUseProgram(m_sprite_program.id());
    glUniformMatrix4fv(m_sprite_program.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(frame.view_proj));
    glUniform3fv(m_sprite_program.uniform("u_right"), 1, glm::value_ptr(frame.right));
    glUniform3fv(m_sprite_program.uniform("u_up"), 1, glm::value_ptr(frame.up));
    glBindBuffer(GL_ARRAY_BUFFER, m_sprite_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_sprites.size() * sizeof(Sprite)), m_sprites.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(m_sprite_vao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(m_sprites.size()));
}

}  // namespace nf::frontend
