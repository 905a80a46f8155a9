#pragma once

#include "platform/opengl/GLFunctions.h"
#include "platform/opengl/GLTexture.h"

namespace platform::opengl {

// A framebuffer object drawing into an RGBA texture of its own; owns both
// GL names and deletes them when destroyed (the context must still be
// current). Needs the context's framebuffer entry points
// (GLFunctions::framebuffers).
class GLFramebuffer {
public:
    GLFramebuffer() = default;
    explicit GLFramebuffer(const GLFunctions& gl);
    ~GLFramebuffer();
    GLFramebuffer(GLFramebuffer&& other) noexcept;
    GLFramebuffer& operator=(GLFramebuffer&& other) noexcept;
    GLFramebuffer(const GLFramebuffer&) = delete;
    GLFramebuffer& operator=(const GLFramebuffer&) = delete;

    bool valid() const { return _id != 0; }
    // Gives the texture width x height pixels (undefined until drawn) and
    // binds the framebuffer for drawing; false when the context cannot
    // draw into it (the caller binds its own framebuffer again).
    [[nodiscard]] bool bind(int width, int height);
    // The framebuffer bound now (the window's, before any bind), and
    // binding one by its name.
    static GLuint bound(const GLFunctions& gl);
    static void bindWindow(const GLFunctions& gl, GLuint window);
    // The texture drawn into.
    GLTexture& texture() { return _texture; }

private:
    void release();

    const GLFunctions* _gl = nullptr;
    GLuint _id = 0;
    GLTexture _texture;
    bool _attached = false;
};

}  // namespace platform::opengl
