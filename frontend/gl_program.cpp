#include "frontend/gl_program.h"

#include <vector>

namespace nf::frontend {

bool context_is_gles() { return !epoxy_is_desktop_gl(); }

namespace {

GLuint compile(GLenum stage, const char* body, std::string& error) {
    std::string source = context_is_gles() ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                           : "#version 330 core\n";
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

bool GlProgram::build(const char* name, const char* vertex_body, const char* fragment_body) {
    m_error.clear();
    ++s_builds;
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex_body, m_error);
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
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(m_id, sizeof log, nullptr, log);
        m_error = std::string(name) + " link: " + log;
        glDeleteProgram(m_id);
        m_id = 0;
        return false;
    }
    return true;
}

}  // namespace nf::frontend
