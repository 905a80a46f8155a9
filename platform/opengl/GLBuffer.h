#pragma once

#include "platform/opengl/GLFunctions.h"

#include <cstddef>

namespace platform::opengl {

// A buffer object of one target (vertex data by default, or indices); owns
// its GL name (the context must still be current when it is destroyed).
class GLBuffer {
public:
    GLBuffer() = default;
    explicit GLBuffer(const GLFunctions& gl, GLenum target = GL_ARRAY_BUFFER);
    ~GLBuffer();
    GLBuffer(GLBuffer&& other) noexcept;
    GLBuffer& operator=(GLBuffer&& other) noexcept;
    GLBuffer(const GLBuffer&) = delete;
    GLBuffer& operator=(const GLBuffer&) = delete;

    bool valid() const { return _id != 0; }
    GLuint id() const { return _id; }
    // Bytes of storage the buffer has now.
    std::size_t capacity() const { return _capacity; }
    void bind() const;
    // Binds the buffer and replaces its storage with `bytes` bytes of
    // `data` (null: uninitialised, which also orphans what the GPU may
    // still be reading).
    void upload(const void* data, std::size_t bytes, GLenum usage = GL_STREAM_DRAW);
    // Binds the buffer and writes `bytes` bytes at `offset` of its storage,
    // which must hold them.
    void write(std::size_t offset, const void* data, std::size_t bytes);

private:
    void release();

    const GLFunctions* _gl = nullptr;
    GLenum _target = GL_ARRAY_BUFFER;
    GLuint _id = 0;
    std::size_t _capacity = 0;
};

}  // namespace platform::opengl
