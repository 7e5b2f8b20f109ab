/*
 * Compiles and links GLSL for desktop GL and GLES from the same shader bodies, either as a whole
 * program or as a single separable stage for a program pipeline. Callers check
 * separate_stages_supported before taking the pipeline route; in the browser build those functions
 * are stubs that do nothing. Everything here needs a current GL context, since even the version
 * queries ask the driver.
 */
#include "frontend/gl_program.h"

#include <vector>

namespace nf::frontend {

bool context_is_gles() { return !epoxy_is_desktop_gl(); }

// The browser's WebGL 2 is GLES 3.0 and has no program pipelines.
#ifdef __EMSCRIPTEN__
bool separate_stages_supported() { return false; }
GLuint make_pipeline(GLuint, GLuint) { return 0; }
void bind_pipeline(GLuint) {}
void delete_pipeline(GLuint) {}
void set_stage_uniform(GLuint, GLint, int) {}
void set_stage_uniform(GLuint, GLint, float, float) {}
#else
bool separate_stages_supported() {
    // epoxy reports versions as major * 10 + minor, so 31 is GLES 3.1 and, below, 41 is desktop GL
    // 4.1.
    if (context_is_gles()) return epoxy_gl_version() >= 31;
    return epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_separate_shader_objects");
}

GLuint make_pipeline(GLuint vertex_stage, GLuint fragment_stage) {
    GLuint pipeline = 0;
    glGenProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vertex_stage);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, fragment_stage);
    return pipeline;
}

// A program made current with glUseProgram takes precedence over the bound pipeline, so the
// pipeline has effect only while no program is in use.
void bind_pipeline(GLuint pipeline) { glBindProgramPipeline(pipeline); }

void delete_pipeline(GLuint pipeline) {
    if (pipeline) glDeleteProgramPipelines(1, &pipeline);
}

// Writes to the named stage program directly, so the stage needn't be current or bound.
void set_stage_uniform(GLuint stage, GLint location, int value) { glProgramUniform1i(stage, location, value); }

void set_stage_uniform(GLuint stage, GLint location, float x, float y) { glProgramUniform2f(stage, location, x, y); }
#endif

namespace {

// Bodies must come without a #version line, because that has to be first in the source and is
// added here. On failure the log goes to error, prefixed with the stage, and the result is 0.
GLuint compile(GLenum stage, const char* body, std::string& error, bool separable = false) {
    std::string source = context_is_gles() ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                           : "#version 330 core\n";
#ifndef __EMSCRIPTEN__
    // Desktop GL before 4.1 has separable programs only as an extension.
    if (separable && !context_is_gles() && epoxy_gl_version() < 41)
        source += "#extension GL_ARB_separate_shader_objects : require\n";
#else
    (void)separable;
#endif
    source += body;
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed char, so log.data() is a terminated string even when the driver has
        // no message.
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (m_id) glDeleteProgram(m_id);
}

// After glLinkProgram: on failure the driver's message goes to error() and the program
// is deleted, leaving none.
bool GlProgram::linked(const char* name) {
    GLint ok = 0;
    glGetProgramiv(m_id, GL_LINK_STATUS, &ok);
    if (ok) return true;
    char log[2048] = {};
    glGetProgramInfoLog(m_id, sizeof log, nullptr, log);
    m_error = std::string(name) + " link: " + log;
    glDeleteProgram(m_id);
    m_id = 0;
    return false;
}

bool GlProgram::build(const char* name, const char* vertex_body, const char* fragment_body) {
    m_error.clear();
    ++s_builds;
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex_body, m_error);
    // Skipped when the vertex stage failed, so m_error keeps the first failure's message.
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragment_body, m_error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        m_error = std::string(name) + " " + m_error;
        return false;
    }
    m_id = glCreateProgram();
    glAttachShader(m_id, vs);
    glAttachShader(m_id, fs);
    glLinkProgram(m_id);
    // An attached shader is only marked for deletion; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return linked(name);
}

bool GlProgram::build_stage(const char* name, GLenum stage, const char* body) {
    m_error.clear();
    ++s_builds;
    const GLuint shader = compile(stage, body, m_error, true);
    if (!shader) {
        m_error = std::string(name) + " " + m_error;
        return false;
    }
    m_id = glCreateProgram();
#ifndef __EMSCRIPTEN__
    // Takes effect only at the next link, so it must come before glLinkProgram; a pipeline refuses
    // stages linked without it.
    glProgramParameteri(m_id, GL_PROGRAM_SEPARABLE, GL_TRUE);
#endif
    glAttachShader(m_id, shader);
    glLinkProgram(m_id);
    glDeleteShader(shader);
    return linked(name);
}

}  // namespace nf::frontend
