/*
 * Builds GL programs from one pair of shader texts and owns the resulting GL name. Each attempt
 * puts a version preamble before both texts, compiles them, links them and, on failure, deletes
 * what it made before the next dialect is tried. A successful link is followed by a query of the
 * active variables, whose locations serve later lookups. The program keeps a pointer to the
 * function table, which must therefore outlive it.
 */
#include "platform/opengl/GLProgram.h"

#include <utility>

namespace platform::opengl {

namespace {

std::string preamble(const GLFunctions& gl, GLenum stage, bool legacy) {
    std::string p;
    if (legacy) {
        // Desktop GLSL 1.20: precision qualifiers mean nothing there.
        p = "#version 120\n#define lowp\n#define mediump\n#define highp\n";
        return p;
    }
    p = "#version 100\n";
    // GLSL ES gives fragment shaders no default float precision, while vertex shaders already have
    // one.
    if (stage == GL_FRAGMENT_SHADER)
        p += "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n";
    (void)gl;
    return p;
}

GLuint compile(const GLFunctions& gl, GLenum stage, const std::string& source, bool legacy, std::string& error) {
    GLuint shader = gl.glCreateShader(stage);
    // The version line must come first in the text. The line directive restarts the numbering, so
    // the preamble does not shift the lines named in compiler messages.
    std::string text = preamble(gl, stage, legacy) + "#line 1\n" + source;
    const char* ptr = text.c_str();
    gl.glShaderSource(shader, 1, &ptr, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so the message is an empty string if the driver writes nothing; longer logs
        // are cut to fit.
        char log[2048] = {};
        gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex program: " : "fragment program: ") + log;
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLProgram::~GLProgram() { release(); }

// The source is left with id 0, so its destructor deletes nothing and the name has one owner.
GLProgram::GLProgram(GLProgram&& other) noexcept
    : _gl(other._gl), _id(std::exchange(other._id, 0)), _attributes(std::move(other._attributes)),
      _uniforms(std::move(other._uniforms)) {}

GLProgram& GLProgram::operator=(GLProgram&& other) noexcept {
    if (this != &other) {
        // The old program is deleted through the old function table, before both are overwritten.
        release();
        _gl = other._gl;
        _id = std::exchange(other._id, 0);
        _attributes = std::move(other._attributes);
        _uniforms = std::move(other._uniforms);
    }
    return *this;
}

void GLProgram::release() {
    if (_id != 0 && _gl) _gl->glDeleteProgram(_id);
    _id = 0;
}

GLProgram GLProgram::build(const GLFunctions& gl, const std::string& vertexSource, const std::string& fragmentSource,
                           std::string& error) {
    GLProgram program;
    // Desktop contexts take GLSL ES 1.00 texts where they can; older ones
    // get the same text as GLSL 1.20.
    for (bool legacy : {false, true}) {
        // Leaves before the error is cleared, so an ES context reports its only attempt. On
        // desktop, a failure of both reports the second one.
        if (legacy && gl.es) break;
        error.clear();
        GLuint vs = compile(gl, GL_VERTEX_SHADER, vertexSource, legacy, error);
        if (!vs) continue;
        GLuint fs = compile(gl, GL_FRAGMENT_SHADER, fragmentSource, legacy, error);
        if (!fs) {
            gl.glDeleteShader(vs);
            continue;
        }
        GLuint id = gl.glCreateProgram();
        gl.glAttachShader(id, vs);
        gl.glAttachShader(id, fs);
        // Desktop contexts draw only when attribute 0 is an enabled array:
        // give it to the position.
        gl.glBindAttribLocation(id, 0, "kit_Position");
        // Attribute bindings take effect only at link time, so the one above has to precede this
        // call.
        gl.glLinkProgram(id);
        // Shaders still attached are only marked for deletion; GL frees them together with the
        // program.
        gl.glDeleteShader(vs);
        gl.glDeleteShader(fs);
        GLint ok = 0;
        gl.glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl.glGetProgramInfoLog(id, sizeof log, nullptr, log);
            error = std::string("link: ") + log;
            gl.glDeleteProgram(id);
            continue;
        }
        program._gl = &gl;
        program._id = id;
        break;
    }
    if (!program.valid()) return program;

    // Attributes and uniforms are listed the same way, through their own
    // entry points.
    auto list = [&](GLenum countQuery, decltype(gl.glGetActiveAttrib) active, decltype(gl.glGetAttribLocation) locate,
                    std::vector<Variable>& out) {
        GLint count = 0;
        char name[256];
        gl.glGetProgramiv(program._id, countQuery, &count);
        for (GLint i = 0; i < count; ++i) {
            GLsizei len = 0;
            GLint size = 0;
            GLenum type = 0;
            active(program._id, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
            Variable v{std::string(name, static_cast<std::size_t>(len)), 0, type};
            v.location = locate(program._id, v.name.c_str());
            // Built-in variables such as gl_FragCoord can be listed as active but have location
            // -1, and cannot be set by the renderer.
            if (v.location >= 0) out.push_back(std::move(v));
        }
    };
    list(GL_ACTIVE_ATTRIBUTES, gl.glGetActiveAttrib, gl.glGetAttribLocation, program._attributes);
    list(GL_ACTIVE_UNIFORMS, gl.glGetActiveUniform, gl.glGetUniformLocation, program._uniforms);
    return program;
}

GLint GLProgram::uniform(const std::string& name) const {
    for (const auto& u : _uniforms)
        if (u.name == name) return u.location;
    return -1;
}

// Counts bool and int types like floats, so a GL_BOOL_VEC3 gives 3. Samplers give 0, and callers
// sizing an array must handle that: drawCustom raises it to 1.
int GLProgram::components(GLenum type) {
    switch (type) {
        case GL_FLOAT:
        case GL_BOOL:
        case GL_INT:
            return 1;
        case GL_FLOAT_VEC2:
        case GL_BOOL_VEC2:
        case GL_INT_VEC2:
            return 2;
        case GL_FLOAT_VEC3:
        case GL_BOOL_VEC3:
        case GL_INT_VEC3:
            return 3;
        case GL_FLOAT_VEC4:
        case GL_BOOL_VEC4:
        case GL_INT_VEC4:
            return 4;
        case GL_FLOAT_MAT4:
            return 16;
        default:
            return 0;
    }
}

}  // namespace platform::opengl
