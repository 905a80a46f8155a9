#pragma once

#include "platform/opengl/GLFunctions.h"

#include <string>
#include <vector>

namespace platform::opengl {

// A linked shader program made from GLSL ES 1.00 texts (attributes,
// varyings, texture2D, gl_FragColor, no version line): the renderer adds
// the version line and a default float precision for the context at hand.
// Owns its GL name (the context must still be current when it is
// destroyed). Lists its active attributes and uniforms, which is how the
// renderer matches them with a shader's parameters by name.
class GLProgram {
public:
    struct Variable {
        std::string name;
        GLint location = -1;
        GLenum type = 0;
    };

    GLProgram() = default;
    ~GLProgram();
    GLProgram(GLProgram&& other) noexcept;
    GLProgram& operator=(GLProgram&& other) noexcept;
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    // Compiles and links; on failure returns an invalid program and puts
    // the compiler's message in `error`.
    static GLProgram build(const GLFunctions& gl, const std::string& vertexSource,
                           const std::string& fragmentSource, std::string& error);

    bool valid() const { return _id != 0; }
    GLuint id() const { return _id; }
    const std::vector<Variable>& attributes() const { return _attributes; }
    const std::vector<Variable>& uniforms() const { return _uniforms; }
    // Location of a uniform; -1 when the program has none of that name.
    GLint uniform(const std::string& name) const;

    // Number of floats of an attribute or uniform type (float 1 ... vec4 4,
    // mat4 16); 0 for other types.
    static int components(GLenum type);

private:
    void release();

    const GLFunctions* _gl = nullptr;
    GLuint _id = 0;
    std::vector<Variable> _attributes;
    std::vector<Variable> _uniforms;
};

}  // namespace platform::opengl
