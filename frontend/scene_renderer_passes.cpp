/*
 * Draws a frame's sky, meshes and blob shadows with OpenGL, from lists already gathered in the
 * renderer's members and the Frame. The mesh pass sorts those lists, add_draws flattens them into
 * one array of vectors plus a list of draws, and a single loop then issues the draws, opaque ones
 * first. That array and list are scratch, cleared at the start of each mesh pass. Depth writes,
 * blending, scissoring and culling are switched back after use, so a later pass does not inherit
 * them.
 */
#include "frontend/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "frontend/scene_renderer_internal.h"
#include "frontend/scene_shader.h"

namespace nf::frontend {

// Without a camera the basis and scale stay at identity and u_has_camera is 0, which makes the
// shader take its gradient from screen height instead of a view ray.
void SceneRenderer::draw_sky(Engine& engine, const Camera* camera, glm::ivec2 drawable) {
    const auto& sky = engine.render_settings().sky;
    if (!sky) return;  // the camera's clear colour stays
    // The triangle lies on the far plane and is only background, so it leaves the depth buffer as
    // it found it.
    glDepthMask(GL_FALSE);
    glUseProgram(m_sky_program.id());
    glm::mat3 basis(1.0f);
    glm::vec2 ray_scale(1.0f);
    if (camera) {
        basis = glm::mat3(camera->transform().right(), camera->transform().up(), camera->transform().forward());
        const float t = std::tan(glm::radians(camera->fov_y) * 0.5f);
        const float aspect = drawable.y > 0 ? static_cast<float>(drawable.x) / static_cast<float>(drawable.y) : 1.0f;
        // Half extents of the view at depth 1. A 90 degree fov_y on 1600×800 gives t = 1 and
        // aspect 2, so {2, 1}: the ray at the right edge leans two units sideways per unit
        // forward.
        ray_scale = {t * aspect, t};
    }
    glUniformMatrix3fv(m_sky_program.uniform("u_basis"), 1, GL_FALSE, glm::value_ptr(basis));
    glUniform2fv(m_sky_program.uniform("u_ray_scale"), 1, glm::value_ptr(ray_scale));
    glUniform3fv(m_sky_program.uniform("u_top"), 1, glm::value_ptr(sky->top));
    glUniform3fv(m_sky_program.uniform("u_horizon"), 1, glm::value_ptr(sky->horizon));
    glUniform3fv(m_sky_program.uniform("u_bottom"), 1, glm::value_ptr(sky->bottom));
    glUniform1f(m_sky_program.uniform("u_has_camera"), camera ? 1.0f : 0.0f);
    glBindVertexArray(m_empty_vao);
    // No vertex buffer is read: the shader derives the three corners from gl_VertexID. The core
    // profile still demands a bound vertex array, hence the empty one.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::draw_sky_uncovered(Engine& engine, const Camera& camera, const Frame& frame) {
    const glm::ivec2 drawable = frame.drawable;
    m_stats.sky_rows = 0;
    if (!engine.render_settings().sky) return;  // the camera's clear colour stays
    RowSpan rows{0, drawable.y - 1};
    if (m_sky_cover && !m_occluders.empty()) {
        // The largest few hide nearly all that can be hidden; more only costs rows × outlines.
        constexpr std::size_t most = 16;
        if (m_occluders.size() > most) {
            // A partition, not a full sort: the 16 largest end up in front in no particular order,
            // which is enough for the cut that follows.
            std::nth_element(m_occluders.begin(), m_occluders.begin() + most, m_occluders.end(),
                             [](const SkyOccluder& a, const SkyOccluder& b) { return a.size > b.size; });
            m_occluders.resize(most);
        }
        rows = sky_rows(m_occluders, frame.view_proj, frame.eye, drawable);
    }
    // Both ends of the span are inclusive: rows 600 to 1079 count as 480.
    m_stats.sky_rows = rows.empty() ? 0 : rows.last - rows.first + 1;
    if (rows.empty()) return;
    const bool part = rows.first > 0 || rows.last < drawable.y - 1;
    if (part) {
        glEnable(GL_SCISSOR_TEST);
        // Scissor rows count from the bottom of the framebuffer, so the span has to use the same
        // direction.
        glScissor(0, rows.first, drawable.x, rows.last - rows.first + 1);
    }
    draw_sky(engine, &camera, drawable);
    if (part) glDisable(GL_SCISSOR_TEST);
}

// Appends to m_upload and m_draws without clearing them. Draws keep byte offsets, not pointers,
// because the vector may reallocate as later draws are added.
void SceneRenderer::add_draws(GpuMesh* mesh, bool mirrored, const Instance* instances, std::size_t count) {
    const auto* all = reinterpret_cast<const glm::vec4*>(instances);
    constexpr std::size_t vectors = sizeof(Instance) / sizeof(glm::vec4);
    if (!m_copies) {
        m_draws.push_back({mesh, mirrored, m_upload.size() * sizeof(glm::vec4), static_cast<int>(count)});
        m_upload.insert(m_upload.end(), all, all + count * vectors);
        return;
    }
    const auto per_draw = static_cast<std::size_t>(max_copies(*mesh));
    const std::size_t align = m_block_align / sizeof(glm::vec4);
    // Splits the objects into draws that fit one uniform block: 250 objects at 100 per draw become
    // 100, 100 and 50.
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(per_draw, count - done);
        // Rounds up to the next permitted block start. With 256-byte alignment that is 16 vectors,
        // so after a block of two objects (1 + 18 = 19 vectors) the next begins at 32.
        m_upload.resize((m_upload.size() + align - 1) / align * align);
        const std::size_t offset = m_upload.size() * sizeof(glm::vec4);
        // The block's header, by which the shader divides gl_VertexID. With 24 vertices per copy,
        // vertex 50 belongs to object 2, whose data start at vector 1 + 2 × 9 = 19.
        m_upload.emplace_back(static_cast<float>(mesh->vertex_count), 0.0f, 0.0f, 0.0f);
        m_upload.insert(m_upload.end(), all + done * vectors, all + (done + n) * vectors);
        m_draws.push_back({mesh, mirrored, offset, static_cast<int>(n)});
        done += n;
    }
}

void SceneRenderer::draw_meshes(Frame& frame) {
    static_assert(sizeof(Instance) == 9 * sizeof(glm::vec4), "the mesh shader reads nine vectors per object");
    // Farthest transparent object first, so nearer glass blends over it.
    std::sort(m_transparent.begin(), m_transparent.end(),
              [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    const auto batches = m_batches.begin(), batches_end = batches + static_cast<std::ptrdiff_t>(m_batch_count);
    std::sort(batches, batches_end, [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    m_upload.clear();
    m_draws.clear();
    for (auto b = batches; b != batches_end; ++b) {
        // Sorts indices rather than the objects, since depths and instances are parallel arrays
        // that must stay matched.
        m_order.resize(b->instances.size());
        for (std::size_t i = 0; i < m_order.size(); ++i) m_order[i] = i;
        std::sort(m_order.begin(), m_order.end(), [&](std::size_t x, std::size_t y) { return b->depths[x] < b->depths[y]; });
        m_sorted.clear();
        for (std::size_t i : m_order) m_sorted.push_back(b->instances[i]);
        add_draws(b->mesh, b->mirrored, m_sorted.data(), m_sorted.size());
    }
    // Marks where transparent draws begin; the draw loop switches to blending at this index.
    const std::size_t opaque_draws = m_draws.size();
    // Neighbours in depth order that share a mesh still go out together.
    for (std::size_t i = 0; i < m_transparent.size();) {
        // Only adjacent objects merge, which keeps the far-to-near order: meshes A A B A make
        // three draws, not two.
        std::size_t j = i + 1;
        while (j < m_transparent.size() && m_transparent[j].mesh == m_transparent[i].mesh &&
               m_transparent[j].mirrored == m_transparent[i].mirrored)
            ++j;
        m_sorted.clear();
        for (std::size_t k = i; k < j; ++k) m_sorted.push_back(m_transparent[k].instance);
        add_draws(m_transparent[i].mesh, m_transparent[i].mirrored, m_sorted.data(), m_sorted.size());
        i = j;
    }
    if (m_draws.empty()) return;
    const auto bytes = static_cast<GLsizeiptr>(m_upload.size() * sizeof(glm::vec4));
    // Every draw as copies binds a whole block's range, so the buffer reaches a block past the last start.
    const auto block = static_cast<GLsizeiptr>((1 + static_cast<std::size_t>(m_chunk) * 9) * sizeof(glm::vec4));
    if (m_copies) {
        for (const Draw& d : m_draws) reserve_copies(*d.mesh, d.count);
        glBindBuffer(GL_UNIFORM_BUFFER, m_instance_buffer);
        // Growing at least doubles the buffer, so a slowly growing scene does not reallocate every
        // frame.
        if (bytes + block > m_instance_capacity) {
            m_instance_capacity = std::max(bytes + block, m_instance_capacity * 2);
            glBufferData(GL_UNIFORM_BUFFER, m_instance_capacity, nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_UNIFORM_BUFFER, 0, bytes, m_upload.data());
    } else {
        // The array buffer binding is not part of a vertex array's state, so it survives the
        // glBindVertexArray calls in the loop.
        glBindBuffer(GL_ARRAY_BUFFER, m_instance_buffer);  // filled draw by draw below
    }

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

    // Culling state is set only where it changes from one draw to the next.
    int cull = -1;  // unknown, 0 off, 1 on
    // Zero matches neither winding, so the first culled draw sets it. Winding is left alone while
    // culling is off, as it has no effect there.
    GLenum front = 0;
    for (std::size_t i = 0; i < m_draws.size(); ++i) {
        const Draw& d = m_draws[i];
        if (i == opaque_draws) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Transparent surfaces are still tested against opaque depth but write none, so they
            // cannot hide one another.
            glDepthMask(GL_FALSE);
        }
        if (cull != (d.mesh->cull ? 1 : 0)) {
            cull = d.mesh->cull ? 1 : 0;
            if (cull) {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
            } else {
                glDisable(GL_CULL_FACE);
            }
        }
        // A mirroring matrix reverses the triangles' order on screen, so the front face flips with
        // it.
        if (const GLenum f = d.mirrored ? GL_CCW : GL_CW; cull && f != front) {
            front = f;
            glFrontFace(f);
        }
        glBindVertexArray(d.mesh->vao);
        if (m_copies) {
            glBindBufferRange(GL_UNIFORM_BUFFER, 0, m_instance_buffer, static_cast<GLintptr>(d.offset), block);
            // Runs through the first d.count copies in the index buffer: 36 indices and 3 objects
            // draw 108.
            glDrawElements(GL_TRIANGLES, d.mesh->index_count * d.count, GL_UNSIGNED_INT, nullptr);
        } else {
            // Each draw's objects go in alone, from the buffer's start. From a shared upload
            // each draw's attributes start wherever the objects before it end, and Mesa's
            // software rasteriser was seen to build its vertex code anew (30 ms) for a
            // draw a level had drawn every frame, once those starts had moved.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(static_cast<std::size_t>(d.count) * sizeof(Instance)),
                         reinterpret_cast<const char*>(m_upload.data()) + d.offset, GL_STREAM_DRAW);
            point_instances(0);
            glDrawElementsInstanced(GL_TRIANGLES, d.mesh->index_count, GL_UNSIGNED_INT, nullptr, d.count);
        }
        ++m_stats.mesh_draw_calls;
        m_stats.instances += d.count;
    }
    if (m_draws.size() > opaque_draws) {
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
    m_shadow_vertices.clear();
    for (const Shadow& s : m_shadows)
        for (glm::vec2 corner : quad_corners) m_shadow_vertices.push_back({corner, s});
    glBindVertexArray(m_shadow_vao);
    // The element buffer binding belongs to the vertex array, so the shadow one must be bound
    // before this call.
    bind_quad_indices(m_shadows.size());
    glBindBuffer(GL_ARRAY_BUFFER, m_shadow_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_shadow_vertices.size() * sizeof(ShadowVertex)),
                 m_shadow_vertices.data(), GL_STREAM_DRAW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative offsets pull the flat quads slightly towards the viewer, so they do not flicker
    // against a surface at the same depth.
    glPolygonOffset(-1.0f, -2.0f);
    // Four vertices and six indices, two triangles, per shadow.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_shadows.size() * 6), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace nf::frontend
