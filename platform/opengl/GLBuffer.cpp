/*
 * Ties a GL buffer name to the size of its storage. Name 0 means no buffer, and turns bind, upload
 * and write into no-ops, so default-made and moved-from objects can be used without a check. An
 * upload must come before the first write, since a new buffer has no storage.
 */
#include "platform/opengl/GLBuffer.h"

#include <cassert>
#include <utility>

namespace platform::opengl {

GLBuffer::GLBuffer(const GLFunctions& gl, GLenum target) : _gl(&gl), _target(target) { _gl->glGenBuffers(1, &_id); }

GLBuffer::~GLBuffer() { release(); }

GLBuffer::GLBuffer(GLBuffer&& other) noexcept
    : _gl(other._gl), _target(other._target), _id(std::exchange(other._id, 0)),
      _capacity(std::exchange(other._capacity, 0)) {}

GLBuffer& GLBuffer::operator=(GLBuffer&& other) noexcept {
    if (this != &other) {
        // Frees the present name before it is overwritten, or it would leak; the self-assignment
        // test keeps this from deleting the very buffer being kept.
        release();
        _gl = other._gl;
        _target = other._target;
        _id = std::exchange(other._id, 0);
        _capacity = std::exchange(other._capacity, 0);
    }
    return *this;
}

void GLBuffer::release() {
    if (_id != 0 && _gl) _gl->glDeleteBuffers(1, &_id);
    _id = 0;
    _capacity = 0;
}

void GLBuffer::bind() const {
    if (_id != 0) _gl->glBindBuffer(_target, _id);
}

void GLBuffer::upload(const void* data, std::size_t bytes, GLenum usage) {
    if (_id == 0) return;
    _gl->glBindBuffer(_target, _id);
    _gl->glBufferData(_target, static_cast<GLsizeiptr>(bytes), data, usage);
    _capacity = bytes;
}

void GLBuffer::write(std::size_t offset, const void* data, std::size_t bytes) {
    if (_id == 0) return;
    // After an upload of 1024 bytes, 256 bytes at offset 768 just fit. The check disappears when
    // NDEBUG is defined.
    assert(offset + bytes <= _capacity);
    _gl->glBindBuffer(_target, _id);
    _gl->glBufferSubData(_target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace platform::opengl
