#pragma once
// Draws the engine's render model: the sky gradient, every MeshRenderer (instanced: all
// objects sharing a mesh go out in one draw), blob shadows, particles and 3D text, seen
// from the main camera. Needs a current GL 3.3 core / GLES 3.0 context.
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
    bool camera = false;      // a camera was found
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles shaders and creates buffers; false (with error()) when the context lacks
    // something.
    bool init(const FontTexture* font);
    const std::string& error() const { return m_error; }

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
        GLsizei index_count = 0;
        bool cull = true;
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
    void draw_meshes(Frame& frame);
    void draw_shadows(Frame& frame);
    void draw_text(Frame& frame);
    void draw_particles(Frame& frame);
    void bind_instances(std::size_t first);
    void sweep_meshes();

    std::string m_error;
    const FontTexture* m_font = nullptr;
    // The mesh program for 1 + i lights, built when a scene first has that many.
    GlProgram* mesh_program(int lights);
    std::array<GlProgram, 4> m_mesh_programs;
    GlProgram m_sky_program, m_shadow_program, m_sprite_program, m_text_program;
    GLuint m_empty_vao = 0;
    GLuint m_instance_vbo = 0;
    GLuint m_quad_vbo = 0;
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
    std::vector<Instance> m_upload;
    std::vector<std::size_t> m_order;
    std::vector<Shadow> m_shadows;
    std::vector<Sprite> m_sprites;
    std::vector<TextVertex> m_text;
};

}  // namespace nf::frontend
