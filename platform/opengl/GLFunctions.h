#pragma once

// Prototypes are declared only to name the pointer types; every call goes
// through the pointers below.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <SDL_opengl.h>

namespace platform::opengl {

// The OpenGL entry points the renderer uses, looked up through SDL in the
// context current when load() runs, so that one build serves desktop
// OpenGL 2.1 and OpenGL ES 2 contexts alike.
struct GLFunctions {
    bool es = false;  // the context is OpenGL ES

    // Fills every pointer from the current context; false (and a log line)
    // when one is missing.
    [[nodiscard]] bool load();

#define QB_GL_FUNCTIONS(X)                                                   \
    X(glGetString)                                       \
    X(glGetIntegerv)                                   \
    X(glGetError)                                         \
    X(glIsEnabled)                                       \
    X(glEnable)                                             \
    X(glDisable)                                           \
    X(glViewport)                                         \
    X(glScissor)                                           \
    X(glClearColor)                                     \
    X(glClear)                                               \
    X(glFlush)                                               \
    X(glBlendFuncSeparate)                       \
    X(glBlendEquationSeparate)               \
    X(glPixelStorei)                                   \
    X(glReadPixels)                                     \
    X(glDrawArrays)                                     \
    X(glDrawElements)                                                        \
    X(glCopyTexSubImage2D)                                                   \
    X(glGenTextures)                                   \
    X(glDeleteTextures)                             \
    X(glBindTexture)                                   \
    X(glActiveTexture)                               \
    X(glTexImage2D)                                     \
    X(glTexSubImage2D)                               \
    X(glTexParameteri)                               \
    X(glGenBuffers)                                     \
    X(glDeleteBuffers)                               \
    X(glBindBuffer)                                     \
    X(glBufferData)                                     \
    X(glBufferSubData)                                                       \
    X(glCreateShader)                                 \
    X(glShaderSource)                                 \
    X(glCompileShader)                               \
    X(glGetShaderiv)                                   \
    X(glGetShaderInfoLog)                         \
    X(glDeleteShader)                                 \
    X(glCreateProgram)                               \
    X(glAttachShader)                                 \
    X(glLinkProgram)                                   \
    X(glGetProgramiv)                                 \
    X(glGetProgramInfoLog)                       \
    X(glDeleteProgram)                               \
    X(glUseProgram)                                     \
    X(glGetActiveAttrib)                           \
    X(glGetActiveUniform)                         \
    X(glBindAttribLocation)                                                  \
    X(glGetAttribLocation)                       \
    X(glGetUniformLocation)                     \
    X(glEnableVertexAttribArray)           \
    X(glDisableVertexAttribArray)         \
    X(glGetVertexAttribiv)                       \
    X(glVertexAttribPointer)                   \
    X(glVertexAttrib4f)                             \
    X(glUniform1i)                                       \
    X(glUniform1f)                                       \
    X(glUniform2f)                                       \
    X(glUniform3f)                                       \
    X(glUniform4f)                                       \
    X(glUniformMatrix4fv)

// Framebuffer objects (OpenGL 3, OpenGL ES 2, or the extension): drawing
// into a texture. Optional: without them the renderer draws every frame at
// the window's resolution.
#define QB_GL_FRAMEBUFFER_FUNCTIONS(X) \
    X(glGenFramebuffers)               \
    X(glDeleteFramebuffers)            \
    X(glBindFramebuffer)               \
    X(glFramebufferTexture2D)          \
    X(glCheckFramebufferStatus)

#define QB_GL_DECLARE(name) decltype(&::name) name = nullptr;
    QB_GL_FUNCTIONS(QB_GL_DECLARE)
    QB_GL_FRAMEBUFFER_FUNCTIONS(QB_GL_DECLARE)
#undef QB_GL_DECLARE

    // Every framebuffer entry point was found.
    bool framebuffers = false;
};

}  // namespace platform::opengl
