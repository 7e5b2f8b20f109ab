/*
 * Prepares the GL programs, vertex layouts and buffers of the 3D pass, then runs each frame's
 * passes in a fixed order. A successful init has to come before draw, which empties the per-frame
 * lists, has collect fill them and lets the passes read them. Shadows and sprites share one quad
 * index buffer that grows on demand, and mesh programs are built when a light count first needs
 * them.
 */
#include "frontend/scene_renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "engine/render/mesh.h"
#include "engine/render/render.h"
#include "frontend/scene_renderer_internal.h"
#include "frontend/scene_shader.h"

namespace nf::frontend {

SceneRenderer::SceneRenderer() = default;

// The GL context must still be current here. Names left at 0 by an init that stopped early are
// harmless, as GL ignores 0 in these calls.
SceneRenderer::~SceneRenderer() {
    for (auto& [mesh, gpu] : m_meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    const GLuint vaos[] = {m_empty_vao, m_shadow_vao, m_sprite_vao, m_text_vao};
    const GLuint buffers[] = {m_instance_buffer, m_quad_ibo, m_shadow_vbo, m_sprite_vbo, m_text_vbo};
    glDeleteVertexArrays(4, vaos);
    glDeleteBuffers(5, buffers);
}

bool SceneRenderer::init(const FontTexture* font, bool copies) {
    m_font = font;
    m_copies = copies;
    static_assert(primitives::detail_levels == 4);
    // Level 0 is also what walk compares a renderer's mesh with to recognise the shared primitive.
    // Kinds not listed keep null entries, so they are never reduced.
    for (PrimitiveKind kind : {PrimitiveKind::sphere, PrimitiveKind::capsule, PrimitiveKind::cylinder, PrimitiveKind::cone})
        for (int level = 0; level < primitives::detail_levels; ++level)
            m_lods[static_cast<std::size_t>(kind)][static_cast<std::size_t>(level)] = primitives::detail(kind, level);
    struct Build {
        GlProgram* program;
        const char *name, *vs, *fs;
    };
    using namespace scene_shader;
    // Build keeps only the character pointer, so this string has to live until the build loop
    // below is done.
    const std::string text_fs = std::string(glsl::sdf_coverage) + scene_shader::text_fs;
    static_assert(max_lights == std::tuple_size_v<decltype(m_mesh_programs)>);
    // As many objects per draw as one uniform block holds (a header and nine vectors
    // each), within what every context gives, and blocks placed where the context allows.
    GLint block_bytes = 16384, align = 256;
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &block_bytes);
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
    // An Instance is nine vec4, 144 bytes. A 16384-byte block gives (16384 - 16) / 144 = 113
    // objects; a 65536-byte one would give 455 and is held to 256.
    m_chunk = std::clamp((std::min(block_bytes, 65536) - 16) / static_cast<GLint>(sizeof(Instance)), 1, 256);
    m_block_align = static_cast<std::size_t>(std::max(align, 16));
    // Has to follow the m_chunk computation, because in copies mode that number is compiled into
    // the shader.
    if (!mesh_program(1)) return false;  // the lone sun of most scenes
    const Build builds[] = {{&m_sky_program, "sky", sky_vs, sky_fs},
                            {&m_shadow_program, "shadow", shadow_vs, shadow_fs},
                            {&m_sprite_program, "sprite", sprite_vs, sprite_fs},
                            {&m_text_program, "text3d", text_vs, text_fs.c_str()}};
    for (const Build& b : builds)
        if (!b.program->build(b.name, b.vs, b.fs)) {
            m_error = b.program->error();
            return false;
        }

    glGenVertexArrays(1, &m_empty_vao);
    glGenBuffers(1, &m_instance_buffer);
    glGenBuffers(1, &m_quad_ibo);

    // Shadows and sprites: four corners per item, the item's data on each.
    auto quad_list = [&](GLuint& vao, GLuint& vbo, std::initializer_list<std::pair<GLint, std::size_t>> attrs,
                         std::size_t stride) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Locations are handed out in list order, so reordering a list below changes which shader
        // input receives each field.
        GLuint loc = 0;
        for (auto [size, offset] : attrs) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                                  reinterpret_cast<const void*>(offset));
            ++loc;
        }
        // The element buffer binding is stored in the bound vertex array, so both quad layouts
        // refer to the same index buffer. It has no contents until bind_quad_indices first fills
        // it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quad_ibo);
    };
    quad_list(m_shadow_vao, m_shadow_vbo,
              {{2, offsetof(ShadowVertex, corner)}, {4, offsetof(ShadowVertex, shadow) + offsetof(Shadow, disc)},
               {1, offsetof(ShadowVertex, shadow) + offsetof(Shadow, strength)}},
              sizeof(ShadowVertex));
    quad_list(m_sprite_vao, m_sprite_vbo,
              {{2, offsetof(SpriteVertex, corner)}, {4, offsetof(SpriteVertex, sprite) + offsetof(Sprite, position_size)},
               {4, offsetof(SpriteVertex, sprite) + offsetof(Sprite, color)}},
              sizeof(SpriteVertex));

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

// Makes the shared index buffer cover at least `quads` quads. The caller's vertex array should be
// bound, since the element binding goes into it. Growth at least doubles: with 10 held, asking for
// 11 builds 20, so slowly rising counts do not rebuild it each frame.
void SceneRenderer::bind_quad_indices(std::size_t quads) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quad_ibo);
    if (quads <= m_quad_ibo_quads) return;
    m_quad_ibo_quads = std::max(quads, m_quad_ibo_quads * 2);
    // The two triangles of the strip the corners were once drawn as, in its order.
    std::vector<std::uint32_t> idx;
    idx.reserve(m_quad_ibo_quads * 6);
    for (std::uint32_t q = 0; q < m_quad_ibo_quads; ++q) {
        const std::uint32_t b = q * 4;
        // Quad 1 starts at corner 4 and gives 4, 5, 6 and 6, 5, 7: two triangles sharing the edge
        // 5-6, with the same winding.
        idx.insert(idx.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
}

// Slot i serves i + 1 lights, and the count is clamped first, so 0 uses the one-light program and
// 6 the four-light one. Returns null with m_error set when the build fails.
GlProgram* SceneRenderer::mesh_program(int lights) {
    GlProgram& p = m_mesh_programs[static_cast<std::size_t>(std::clamp(lights, 1, max_lights) - 1)];
    if (!p.id()) {
        std::string vs = "#define LIGHTS " + std::to_string(std::clamp(lights, 1, max_lights)) + "\n";
        if (m_copies) vs += "#define COPIES\n#define OBJECTS " + std::to_string(m_chunk) + "\n";
        vs += scene_shader::mesh_vs;
        if (!p.build("mesh", vs.c_str(), scene_shader::mesh_fs)) {
            m_error = p.error();
            return nullptr;
        }
        // The block binding is program state, so setting it once after the build is enough.
        if (m_copies) glUniformBlockBinding(p.id(), glGetUniformBlockIndex(p.id(), "Objects"), 0);
    }
    return &p;
}

void SceneRenderer::draw(Engine& engine, glm::ivec2 drawable, bool hidden) {
    m_stats = {};
    m_batch_count = 0;
    m_batch_index.clear();
    m_transparent.clear();
    m_occluders.clear();
    m_shadows.clear();
    m_sprites.clear();
    m_text.clear();
    // Runs on hidden frames too, and before collect takes any GpuMesh pointers, which erasing an
    // entry would leave dangling.
    if (++m_frames % 120 == 0) sweep_meshes();
    if (hidden) return;

    glViewport(0, 0, drawable.x, drawable.y);
    glDisable(GL_BLEND);
    // glClear obeys the depth mask: with writes off, the old depths would survive the clear.
    glDepthMask(GL_TRUE);
    const Camera* camera = Camera::main(engine);
    m_stats.camera = camera != nullptr;
    const auto& sky = engine.render_settings().sky;
    // With a sky the clear colour shows only through a seam between faces that meet in
    // rows the sky is not drawn over (see sky_cover.h): the horizon's colour blends in.
    const glm::vec4 clear = sky      ? glm::vec4(sky->horizon, 1.0f)
                            : camera ? camera->clear_color
                                     : glm::vec4(0.5f, 0.7f, 0.9f, 1.0f);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Frame frame;
    glEnable(GL_DEPTH_TEST);
    // LEQUAL also passes a fragment exactly at the cleared depth of 1.0, which GL_LESS would
    // reject.
    glDepthFunc(GL_LEQUAL);
    if (!camera) {
        draw_sky(engine, nullptr, drawable);
        glDisable(GL_DEPTH_TEST);
        return;
    }
    collect(engine, *camera, drawable, frame);
    draw_meshes(frame);
    // The sky is in place before the blended passes below, so shadows, text and particles mix with
    // a finished background.
    draw_sky_uncovered(engine, *camera, frame);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: source 0.5 over 1.0 gives
    // 0.5 + 1.0 * 0.5 = 1.0, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The blended passes still test depth but do not write it, so one soft quad cannot cut a hole
    // in another behind it.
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

}  // namespace nf::frontend
