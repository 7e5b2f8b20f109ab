#pragma once
// Shader programs in the GL 3.3 core / GLES 3.0 common subset: one source per stage,
// written once, with the version line chosen for the context at hand.

#include <string>

#include <epoxy/gl.h>

namespace nf::frontend {

// True when the current context is OpenGL ES (shaders then get `#version 300 es`).
bool context_is_gles();
// True when the current context can pair separately linked stages in program pipelines
// (desktop GL 4.1 or ARB_separate_shader_objects, GLES 3.1): programs that share a vertex
// stage then share its driver code too.
bool separate_stages_supported();

// Program pipelines of separable stages (only where separate_stages_supported()): one
// pairing a vertex and a fragment stage, bound in place of a program (glUseProgram(0)
// first: a current program overrides it), and a uniform set on one stage's program.
GLuint make_pipeline(GLuint vertex_stage, GLuint fragment_stage);
void bind_pipeline(GLuint pipeline);  // 0 unbinds
void delete_pipeline(GLuint pipeline);
void set_stage_uniform(GLuint stage, GLint location, int value);
void set_stage_uniform(GLuint stage, GLint location, float x, float y);

// GLSL shared by the scene's and the UI's fragment shaders, put before a body that uses it.
namespace glsl {
// Coverage of a distance-atlas glyph at threshold `edge` (0.5 its outline), antialiased
// over the pixel's footprint and widened by `soften`.
inline const char* sdf_coverage = R"(
float sdf_coverage(float d, float edge, float soften) {
    float w = max(fwidth(d) * 0.7, 0.002) + soften;
    return smoothstep(edge - w, edge + w, d);
}
)";
}  // namespace glsl

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on failure `error()` holds the driver's message.
    bool build(const char* name, const char* vertex_body, const char* fragment_body);
    // One stage alone, linked as a separable program to be paired with others of the
    // other stage in program pipelines (needs separate_stages_supported()).
    bool build_stage(const char* name, GLenum stage, const char* body);
    GLuint id() const { return m_id; }
    GLint uniform(const char* name) const { return glGetUniformLocation(m_id, name); }
    const std::string& error() const { return m_error; }
    // Programs built by this process so far (main thread only): a frame that builds one
    // pays for its compile, which the shader warm-up exists to take off the levels.
    static int builds() { return s_builds; }

private:
    bool linked(const char* name);

    static inline int s_builds = 0;
    GLuint m_id = 0;
    std::string m_error;
};

}  // namespace nf::frontend
