#pragma once

#include <string>

#include <epoxy/gl.h>

namespace desktop {

// A linked GLSL program. Uniform locations are looked up once, after linking.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram() { Destroy(); }
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    static constexpr const char* VERSION = "#version 330 core\n";

    // Sources go in after the #version line and `defines` (lines such as "#define X 1\n").
    // False with the compiler's or linker's log when they do not build.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error,
               const char* defines = "");
    void Destroy();
    GLuint id() const { return _program; }
    // -1 for a uniform the program does not use (setting it is then a no-op in GL).
    GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }
    void Use() const { glUseProgram(_program); }

private:
    GLuint _program = 0;
};

}  // namespace desktop
