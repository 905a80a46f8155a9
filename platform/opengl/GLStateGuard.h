#pragma once

#include "platform/opengl/GLFunctions.h"

namespace platform::opengl {

// Saves the GL state the renderer changes (program, the textures bound to
// the first two units, bound vertex and index buffers, blending, scissor,
// viewport, the first vertex attribute arrays)
// and puts it back when it goes out of scope, so code sharing the context
// finds it as it left it.
class GLStateGuard {
public:
    explicit GLStateGuard(const GLFunctions& gl);
    ~GLStateGuard();
    GLStateGuard(const GLStateGuard&) = delete;
    GLStateGuard& operator=(const GLStateGuard&) = delete;

    static constexpr int ATTRIBUTES = 8;

private:
    const GLFunctions& _gl;
    GLint _program = 0;
    GLint _activeTexture = GL_TEXTURE0;
    GLint _texture = 0;
    GLint _texture1 = 0;
    GLint _arrayBuffer = 0;
    GLint _elementBuffer = 0;
    GLboolean _blend = GL_FALSE;
    GLint _blendSrcRGB = GL_ONE, _blendDstRGB = GL_ZERO, _blendSrcAlpha = GL_ONE, _blendDstAlpha = GL_ZERO;
    GLint _blendEqRGB = GL_FUNC_ADD, _blendEqAlpha = GL_FUNC_ADD;
    GLboolean _scissor = GL_FALSE;
    GLint _scissorBox[4] = {0, 0, 0, 0};
    GLint _viewport[4] = {0, 0, 0, 0};
    GLint _unpackAlignment = 4;
    GLint _attribEnabled[ATTRIBUTES] = {};
};

}  // namespace platform::opengl
