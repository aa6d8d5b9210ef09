/*
 * Compiles a vertex and a fragment shader and links them into the one GL program the object owns.
 * Build deletes the old program, compiles both stages, links them, lets go of the shaders and only
 * then reads the link status. When a step fails, the driver's log goes into the error text behind
 * the program's name and the failing stage, and id() is 0 afterwards.
 */
#include "desktop/ShaderProgram.h"

#include <vector>

namespace desktop {

namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing null and is 0 when there is no log, so one zeroed char is
    // kept to make an empty string.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    return std::string(log.data());
}

GLuint Compile(GLenum type, const char* defines, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    // GL joins the three strings in this order; #version has to come before the defines and the
    // code. The null length array means that each string ends at its null.
    const char* parts[3] = {ShaderProgram::VERSION, defines, source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool ShaderProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error,
                          const char* defines) {
    Destroy();
    std::string why;
    GLuint vs = Compile(GL_VERTEX_SHADER, defines, vertexSource, why);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + why;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, defines, fragmentSource, why);
    if (!fs) {
        // The vertex shader is not attached to a program yet, so nothing else would free it.
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + why;
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // Attached shaders keep their compiled code alive in the driver for as long as the program.
    glDetachShader(_program, vs);
    glDetachShader(_program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        // The log belongs to the program object, so it is read before Destroy deletes it.
        error = std::string(name) + " program: " + InfoLog(_program, true);
        Destroy();
        return false;
    }
    return true;
}

void ShaderProgram::Destroy() {
    if (_program) glDeleteProgram(_program);
    // The zero makes a second call, such as the destructor's, do nothing.
    _program = 0;
}

}  // namespace desktop
