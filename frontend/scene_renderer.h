#pragma once
// Draws the engine's render model: the sky gradient, every MeshRenderer (all objects
// sharing a mesh go out in one draw), blob shadows, particles and 3D text, seen from the
// main camera. Needs a current GL 3.3 core / GLES 3.0 context.
//
// A shared mesh's objects go out either with hardware instancing (the native window:
// llvmpipe fetches per-instance attributes once per instance, cheaply) or, for the
// browser, as copies: SwiftShader sets up each instance of an instanced draw as a draw of
// its own, which cost more than a small figure's pixels, so there a mesh's GPU copy holds
// its vertices and indices repeated as many times as objects have been drawn with it at
// once, each copy's indices offset by the vertex count, and the vertex shader finds its
// object as gl_VertexID / vertex count in a uniform block holding the frame's
// per-object data (one upload per frame; a batch costs a VAO bind, a block range and a
// plain draw). Both ways draw the same triangles in the same order, so the same pixels.
// Shadows and particles go out as plain quad lists for the same reason.
//
// Opaque batches go out nearest first, and each batch's instances too, so that what
// lies behind fails the depth test before any shading: a software rasteriser pays for
// every pixel it shades, and the large ground pieces, whose centres lie far off, come last.
//
// Winding: the world is left-handed and meshes keep (b−a)×(c−a) pointing outward, which
// after the left-handed view and projection reads clockwise on screen. Front faces are
// therefore GL_CW; a renderer with a mirroring (negative-determinant) matrix is batched
// apart and drawn with the opposite front face. Meshes built by game code are drawn
// without culling, as their winding is not guaranteed.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "frontend/gl_program.h"
#include "frontend/sky_cover.h"

namespace nf {
class Engine;
class Camera;
class GameObject;
struct Mesh;
}  // namespace nf

namespace nf::frontend {

class FontTexture;

struct SceneStats {
    int mesh_draw_calls = 0;  // instanced draws of meshes (opaque batches + transparent runs)
    int instances = 0;        // mesh renderers drawn
    int culled = 0;           // mesh renderers outside the view
    int reduced = 0;          // curved primitives drawn with fewer segments (small on screen)
    int shadows = 0;
    int particles = 0;
    int texts = 0;
    int sky_rows = 0;         // screen rows the sky was drawn over (the rest were covered)
    bool camera = false;      // a camera was found
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles shaders and creates buffers; false (with error()) when the context lacks
    // something. `copies`: draw shared meshes as copies instead of instances (see above).
    bool init(const FontTexture* font, bool copies = false);
    const std::string& error() const { return m_error; }
    // Whether the sky is kept to the rows large boxes and planes leave uncovered (on by
    // default; see sky_cover.h). Off draws it over the whole screen, as a reference.
    void set_sky_cover(bool on) { m_sky_cover = on; }

    // Clears and draws the scene into the current framebuffer of `drawable` pixels;
    // `hidden` (an opaque layer will cover every pixel) draws nothing.
    void draw(Engine& engine, glm::ivec2 drawable, bool hidden = false);
    const SceneStats& stats() const { return m_stats; }
    std::size_t cached_meshes() const { return m_meshes.size(); }

    struct Instance {
        glm::vec4 model[4];
        glm::vec4 normal[3];  // inverse transpose of the model's 3×3, for non-uniform scale
        glm::vec4 color;
        glm::vec4 emission;   // rgb added unlit; w = 1 for unlit materials
    };

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        std::uint64_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei index_count = 0;   // of one copy
        GLsizei vertex_count = 0;  // of one copy
        int copies = 0;            // how many copies the buffers hold
        bool cull = true;
        std::vector<float> vertices;          // one copy, interleaved, kept to grow the copies
        std::vector<std::uint32_t> indices;   // one copy
    };
    // One draw of objects of one mesh: their data start at `offset` bytes into the frame's
    // upload (instanced: that part goes into the instance buffer alone, just before the
    // draw; as copies: at most m_chunk objects, the block's start).
    struct Draw {
        GpuMesh* mesh;
        bool mirrored;
        std::size_t offset;
        int count;
    };
    struct Batch {
        GpuMesh* mesh;
        bool mirrored;
        std::vector<Instance> instances;
        std::vector<float> depths;  // each instance's view depth
        float nearest;
    };
    struct Transparent {
        GpuMesh* mesh;
        bool mirrored;
        float distance;
        Instance instance;
    };
    struct Shadow {
        glm::vec4 disc;  // centre xyz, radius
        float strength;
    };
    struct Sprite {
        glm::vec4 position_size;
        glm::vec4 color;
    };
    // A quad corner of a shadow or particle: its item's data repeated on each of the four.
    struct ShadowVertex {
        glm::vec2 corner;
        Shadow shadow;
    };
    struct SpriteVertex {
        glm::vec2 corner;
        Sprite sprite;
    };
    struct TextVertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    struct Frame;

    GpuMesh* upload(const std::shared_ptr<const Mesh>& mesh);
    void collect(Engine& engine, const Camera& camera, glm::ivec2 drawable, Frame& frame);
    void walk(GameObject& object, const glm::mat4& parent, Frame& frame);
    void draw_sky(Engine& engine, const Camera* camera, glm::ivec2 drawable);
    void draw_sky_uncovered(Engine& engine, const Camera& camera, const Frame& frame);
    void draw_meshes(Frame& frame);
    void draw_shadows(Frame& frame);
    void draw_text(Frame& frame);
    void draw_particles(Frame& frame);
    void add_draws(GpuMesh* mesh, bool mirrored, const Instance* instances, std::size_t count);
    bool reserve_copies(GpuMesh& mesh, int copies);
    int max_copies(const GpuMesh& mesh) const;
    void sweep_meshes();
    void point_instances(std::size_t offset);
    void bind_quad_indices(std::size_t quads);

    std::string m_error;
    const FontTexture* m_font = nullptr;
    // The mesh program for 1 + i lights, built when a scene first has that many.
    GlProgram* mesh_program(int lights);
    std::array<GlProgram, 4> m_mesh_programs;
    GlProgram m_sky_program, m_shadow_program, m_sprite_program, m_text_program;
    GLuint m_empty_vao = 0;
    GLuint m_instance_buffer = 0;
    GLsizeiptr m_instance_capacity = 0;
    bool m_copies = false;        // shared meshes drawn as copies, not instances
    int m_chunk = 1;              // objects per draw as copies: what one uniform block holds
    std::size_t m_block_align = 256;  // bytes between blocks' starts, as the context asks
    GLuint m_quad_ibo = 0;        // quads' triangles for shadows and particles
    std::size_t m_quad_ibo_quads = 0;
    GLuint m_shadow_vao = 0, m_shadow_vbo = 0;
    GLuint m_sprite_vao = 0, m_sprite_vbo = 0;
    GLuint m_text_vao = 0, m_text_vbo = 0;
    std::unordered_map<const Mesh*, GpuMesh> m_meshes;
    // Each primitive kind's detail levels (primitives::detail), held so their GPU copies live.
    std::array<std::array<std::shared_ptr<const Mesh>, 4>, 8> m_lods{};
    std::uint64_t m_frames = 0;
    SceneStats m_stats;

    // Per-frame scratch, kept to reuse capacity.
    std::vector<Batch> m_batches;  // the first m_batch_count are this frame's; the rest keep their capacity
    std::size_t m_batch_count = 0;
    std::unordered_map<std::uint64_t, std::size_t> m_batch_index;
    std::vector<Transparent> m_transparent;
    std::vector<SkyOccluder> m_occluders;
    bool m_sky_cover = true;
    std::vector<glm::vec4> m_upload;
    std::vector<Draw> m_draws;
    std::vector<Instance> m_sorted;
    std::vector<std::size_t> m_order;
    std::vector<Shadow> m_shadows;
    std::vector<Sprite> m_sprites;
    std::vector<ShadowVertex> m_shadow_vertices;
    std::vector<SpriteVertex> m_sprite_vertices;
    std::vector<TextVertex> m_text;
};

}  // namespace nf::frontend
