#include "frontend/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "frontend/scene_renderer_internal.h"
#include "frontend/scene_shader.h"

namespace nf::frontend {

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
    const auto batches = m_batches.begin(), batches_end = batches + static_cast<std::ptrdiff_t>(m_batch_count);
    std::sort(batches, batches_end, [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    m_upload.clear();
    for (auto b = batches; b != batches_end; ++b) {
        m_order.resize(b->instances.size());
        for (std::size_t i = 0; i < m_order.size(); ++i) m_order[i] = i;
        std::sort(m_order.begin(), m_order.end(), [&](std::size_t x, std::size_t y) { return b->depths[x] < b->depths[y]; });
        for (std::size_t i : m_order) m_upload.push_back(b->instances[i]);
    }
    for (const Transparent& t : m_transparent) m_upload.push_back(t.instance);
    if (m_upload.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, m_instance_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_upload.size() * sizeof(Instance)), m_upload.data(),
                 GL_STREAM_DRAW);

    GlProgram* program = mesh_program(frame.light_count);
    if (!program) return;  // error() says why
    const GlProgram& mp = *program;
    glUseProgram(mp.id());
    glUniformMatrix4fv(mp.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(frame.view_proj));
    glUniform3fv(mp.uniform("u_eye"), 1, glm::value_ptr(frame.eye));
    glUniform3fv(mp.uniform("u_light_dir"), frame.light_count, glm::value_ptr(frame.light_dir[0]));
    glUniform3fv(mp.uniform("u_light_color"), frame.light_count, glm::value_ptr(frame.light_color[0]));
    glUniform3fv(mp.uniform("u_ambient"), 1, glm::value_ptr(frame.ambient));
    glUniform3fv(mp.uniform("u_sky_tint"), 1, glm::value_ptr(frame.sky_tint));
    glUniform3fv(mp.uniform("u_ground_tint"), 1, glm::value_ptr(frame.ground_tint));
    glUniform3fv(mp.uniform("u_fog_color"), 1, glm::value_ptr(frame.fog_color));
    glUniform2fv(mp.uniform("u_fog"), 1, glm::value_ptr(frame.fog));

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
    for (auto b = batches; b != batches_end; ++b) {
        draw_one(b->mesh, b->mirrored, first, b->instances.size());
        first += b->instances.size();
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

}  // namespace nf::frontend
