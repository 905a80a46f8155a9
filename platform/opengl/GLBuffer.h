#pragma once

#include "platform/opengl/GLFunctions.h"

#include <cstddef>

namespace platform::opengl {

// A vertex buffer whose contents are replaced for every draw; owns its GL
// name (the context must still be current when it is destroyed).
class GLBuffer {
public:
    GLBuffer() = default;
    explicit GLBuffer(const GLFunctions& gl);
    ~GLBuffer();
    GLBuffer(GLBuffer&& other) noexcept;
    GLBuffer& operator=(GLBuffer&& other) noexcept;
    GLBuffer(const GLBuffer&) = delete;
    GLBuffer& operator=(const GLBuffer&) = delete;

    bool valid() const { return _id != 0; }
    GLuint id() const { return _id; }
    // Binds as the array buffer and replaces its data.
    void upload(const void* data, std::size_t bytes);

private:
    void release();

    const GLFunctions* _gl = nullptr;
    GLuint _id = 0;
};

}  // namespace platform::opengl
