#include "gpu/KbShader.h"

#include <array>

namespace {

// Logs are read as the GL asks, but not reported: a failed program is an empty result.
constexpr GLsizei kLogSize = 1024;

}  // namespace

KbShader::~KbShader() { glDeleteProgram(program_); }

GLuint KbShader::compile(GLenum shaderType, const std::string& source) {
    const GLuint shader = glCreateShader(shaderType);
    if (shader == 0)
        return 0;
    const GLchar* text = source.data();
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_FALSE) {
        std::array<GLchar, kLogSize> log{};
        glGetShaderInfoLog(shader, kLogSize, nullptr, log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

std::shared_ptr<KbShader> KbShader::create(const std::string& vertexSource, const std::string& fragmentSource) {
    const GLuint vertexShader = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    if (program == 0) {
        glDeleteShader(vertexShader);
        glDeleteShader(fragmentShader);
        return nullptr;
    }
    // A shader that failed has name 0, which is not attached, so the link fails.
    if (vertexShader != 0)
        glAttachShader(program, vertexShader);
    if (fragmentShader != 0)
        glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // The shaders stay attached and live with the program; deleting them now
    // frees them with it.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    if (linked != GL_TRUE) {
        std::array<GLchar, kLogSize> log{};
        glGetProgramInfoLog(program, kLogSize, nullptr, log.data());
        glDeleteProgram(program);
        return nullptr;
    }
    return std::make_shared<KbShader>(program, vertexShader, fragmentShader);
}
