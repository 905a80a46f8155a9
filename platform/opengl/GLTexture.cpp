/*
 * Wraps one GL texture name, which moves from object to object and is deleted by its last holder.
 * An id of 0 means nothing is owned, and upload() and bind() then do nothing. The stored size and
 * filter mirror what GL was last told, to avoid repeated reallocation and parameter calls.
 */
#include "platform/opengl/GLTexture.h"

#include <utility>

namespace platform::opengl {

GLTexture::GLTexture(const GLFunctions& gl, int width, int height, const std::vector<std::uint8_t>& rgba) : _gl(&gl) {
    _gl->glGenTextures(1, &_id);
    upload(width, height, rgba);
}

GLTexture::GLTexture(const GLFunctions& gl) : _gl(&gl) { _gl->glGenTextures(1, &_id); }

GLTexture::~GLTexture() { release(); }

// The source is left with id 0, so its destructor deletes nothing.
GLTexture::GLTexture(GLTexture&& other) noexcept
    : _gl(other._gl), _id(std::exchange(other._id, 0)), _width(other._width), _height(other._height),
      _filter(other._filter) {}

GLTexture& GLTexture::operator=(GLTexture&& other) noexcept {
    // Without this test, self-assignment would delete the texture being kept.
    if (this != &other) {
        release();
        _gl = other._gl;
        _id = std::exchange(other._id, 0);
        _width = other._width;
        _height = other._height;
        _filter = other._filter;
    }
    return *this;
}

void GLTexture::release() {
    if (_id != 0 && _gl) _gl->glDeleteTextures(1, &_id);
    _id = 0;
}

void GLTexture::upload(int width, int height, const std::vector<std::uint8_t>& rgba) {
    upload(width, height, rgba.data());
}

void GLTexture::upload(int width, int height, const std::uint8_t* rgba) {
    if (_id == 0) return;
    _gl->glBindTexture(GL_TEXTURE_2D, _id);
    _gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Same size: the storage is reused, and null pixels leave the old contents in place.
    if (width == _width && height == _height) {
        if (rgba) _gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return;
    }
    _width = width;
    _height = height;
    _gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Forces the next bind() to set both filters: GL's default minifying filter expects mipmaps,
    // and none are made here.
    _filter = -1;
}

void GLTexture::bind(bool smoothing) {
    if (_id == 0) return;
    _gl->glBindTexture(GL_TEXTURE_2D, _id);
    int filter = smoothing ? 1 : 0;
    if (filter != _filter) {
        GLint f = smoothing ? GL_LINEAR : GL_NEAREST;
        _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        _filter = filter;
    }
}

}  // namespace platform::opengl
