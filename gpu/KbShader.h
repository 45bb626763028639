#pragma once

#include <GLES2/gl2.h>

#include <memory>
#include <string>

// A compiled and linked vertex/fragment program; the last reference deletes it.
class KbShader {
public:
    KbShader(GLuint program, GLuint vertexShader, GLuint fragmentShader)
        : program_(program), vertexShader_(vertexShader), fragmentShader_(fragmentShader) {}
    ~KbShader();
    KbShader(const KbShader&) = delete;
    KbShader& operator=(const KbShader&) = delete;

    // Empty when either text does not compile or the program does not link.
    static std::shared_ptr<KbShader> create(const std::string& vertexSource, const std::string& fragmentSource);
    // A compiled shader's name, 0 on failure.
    static GLuint compile(GLenum shaderType, const std::string& source);

    void use() const { glUseProgram(program_); }
    GLuint program() const { return program_; }

private:
    GLuint program_;
    GLuint vertexShader_;
    GLuint fragmentShader_;
};
