/*
 * Draws text and particles placed in the world as textured or shaded quads. Both passes build
 * their vertices on the CPU, upload them afresh and issue a single draw call. Text corners are
 * already in world space when uploaded, while particle corners are turned to the camera in the
 * vertex shader.
 */
#include "frontend/scene_renderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/ui/ui.h"
#include "frontend/font_texture.h"
#include "frontend/scene_renderer_internal.h"

namespace nf::frontend {

// Appends six vertices per glyph to m_text and draws the whole vector with the one font atlas,
// whatever the number of texts.
void SceneRenderer::draw_text(Frame& frame) {
    if (frame.texts.empty() || !m_font) return;
    const Font& font = m_font->font();
    for (const Frame::Text& t : frame.texts) {
        // Laid out around the object's position: centred both ways.
        const TextLayout layout = font.layout(t.text->text, t.text->size, TextAlign::center, Rect{{0, 0}, {0, 0}}, false);
        for (const GlyphQuad& q : layout.quads) {
            // Layout y grows downwards while t.up points up, hence the minus: a corner at y = -8
            // lands 8 units above the position.
            auto at = [&](float x, float y) { return t.position + t.right * x - t.up * y; };
            const TextVertex v00{at(q.min.x, q.min.y), q.uv0, t.text->color};
            const TextVertex v10{at(q.max.x, q.min.y), {q.uv1.x, q.uv0.y}, t.text->color};
            const TextVertex v01{at(q.min.x, q.max.y), {q.uv0.x, q.uv1.y}, t.text->color};
            const TextVertex v11{at(q.max.x, q.max.y), q.uv1, t.text->color};
            // Two triangles share the diagonal from v00 to v11; there is no index buffer here, so
            // those two corners are repeated.
            m_text.insert(m_text.end(), {v00, v10, v11, v00, v11, v01});
        }
        ++m_stats.texts;
    }
    // Texts that yield no glyphs are counted but leave nothing to draw.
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

// The shader moves a corner by half the size along u_right and u_up, so a sprite of size 2 reaches
// 1 unit from its centre each way.
void SceneRenderer::draw_particles(Frame& frame) {
    m_stats.particles = static_cast<int>(m_sprites.size());
    if (m_sprites.empty()) return;
    glUseProgram(m_sprite_program.id());
    glUniformMatrix4fv(m_sprite_program.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(frame.view_proj));
    glUniform3fv(m_sprite_program.uniform("u_right"), 1, glm::value_ptr(frame.right));
    glUniform3fv(m_sprite_program.uniform("u_up"), 1, glm::value_ptr(frame.up));
    m_sprite_vertices.clear();
    // Sprites keep their order in m_sprites, which is therefore the order they blend in.
    for (const Sprite& s : m_sprites)
        for (glm::vec2 corner : quad_corners) m_sprite_vertices.push_back({corner, s});
    glBindVertexArray(m_sprite_vao);
    // The index buffer binding is part of the vertex array's state, so the vertex array has to be
    // bound first.
    bind_quad_indices(m_sprites.size());
    glBindBuffer(GL_ARRAY_BUFFER, m_sprite_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_sprite_vertices.size() * sizeof(SpriteVertex)),
                 m_sprite_vertices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_sprites.size() * 6), GL_UNSIGNED_INT, nullptr);
}

}  // namespace nf::frontend
