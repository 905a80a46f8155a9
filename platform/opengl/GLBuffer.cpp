#include "platform/opengl/GLBuffer.h"

#include <utility>

namespace platform::opengl {

GLBuffer::GLBuffer(const GLFunctions& gl) : _gl(&gl) { _gl->glGenBuffers(1, &_id); }

GLBuffer::~GLBuffer() { release(); }

GLBuffer::GLBuffer(GLBuffer&& other) noexcept : _gl(other._gl), _id(std::exchange(other._id, 0)) {}

GLBuffer& GLBuffer::operator=(GLBuffer&& other) noexcept {
    if (this != &other) {
        release();
        _gl = other._gl;
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void GLBuffer::release() {
    if (_id != 0 && _gl) _gl->glDeleteBuffers(1, &_id);
    _id = 0;
}

void GLBuffer::upload(const void* data, std::size_t bytes) {
    if (_id == 0) return;
    _gl->glBindBuffer(GL_ARRAY_BUFFER, _id);
    _gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

}  // namespace platform::opengl
