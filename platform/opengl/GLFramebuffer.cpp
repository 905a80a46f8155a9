/*
 * Pairs a framebuffer name with the texture it draws into, and puts off sizing and attaching until
 * bind knows the dimensions. A caller reads the current binding with bound, draws after a
 * successful bind, and returns with bindWindow.
 */
#include "platform/opengl/GLFramebuffer.h"

#include <utility>

namespace platform::opengl {

namespace {

// The enumerations of framebuffer objects (the same values in OpenGL 3,
// OpenGL ES 2 and the extension).
constexpr GLenum FRAMEBUFFER = 0x8D40;
constexpr GLenum COLOR_ATTACHMENT0 = 0x8CE0;
constexpr GLenum FRAMEBUFFER_COMPLETE = 0x8CD5;

}  // namespace

GLFramebuffer::GLFramebuffer(const GLFunctions& gl) : _gl(&gl), _texture(gl) {
    // Without framebuffer support the name stays 0, so bind answers false and release never calls
    // the delete entry point.
    if (_gl->framebuffers) _gl->glGenFramebuffers(1, &_id);
}

GLFramebuffer::~GLFramebuffer() { release(); }

GLFramebuffer::GLFramebuffer(GLFramebuffer&& other) noexcept
    : _gl(other._gl), _id(std::exchange(other._id, 0)), _texture(std::move(other._texture)),
      _attached(std::exchange(other._attached, false)) {}

GLFramebuffer& GLFramebuffer::operator=(GLFramebuffer&& other) noexcept {
    if (this != &other) {
        release();
        _gl = other._gl;
        _id = std::exchange(other._id, 0);
        _texture = std::move(other._texture);
        _attached = std::exchange(other._attached, false);
    }
    return *this;
}

void GLFramebuffer::release() {
    if (_id != 0 && _gl) _gl->glDeleteFramebuffers(1, &_id);
    _id = 0;
    _attached = false;
}

void GLFramebuffer::bindWindow(const GLFunctions& gl, GLuint window) { gl.glBindFramebuffer(FRAMEBUFFER, window); }

GLuint GLFramebuffer::bound(const GLFunctions& gl) {
    GLint id = 0;
    gl.glGetIntegerv(0x8CA6 /* FRAMEBUFFER_BINDING */, &id);
    return static_cast<GLuint>(id);
}

bool GLFramebuffer::bind(int width, int height) {
    if (_id == 0 || !_texture.valid() || width <= 0 || height <= 0) return false;
    const bool resized = width != _texture.width() || height != _texture.height();
    // Null pixels reserve storage without filling it. Binding again at the same size skips this
    // and keeps the earlier contents.
    if (resized) _texture.upload(width, height, nullptr);
    // Attaching and checking act on whichever framebuffer is bound, so this comes first. It stays
    // bound even when the result is false.
    _gl->glBindFramebuffer(FRAMEBUFFER, _id);
    // New storage can change completeness, so a resize attaches and checks again; a failed check
    // is also retried on the next call.
    if (resized || !_attached) {
        _gl->glFramebufferTexture2D(FRAMEBUFFER, COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture.id(), 0);
        _attached = _gl->glCheckFramebufferStatus(FRAMEBUFFER) == FRAMEBUFFER_COMPLETE;
    }
    return _attached;
}

}  // namespace platform::opengl
