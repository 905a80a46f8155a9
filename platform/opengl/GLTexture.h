#pragma once

#include "platform/opengl/GLFunctions.h"

#include <cstdint>
#include <vector>

namespace platform::opengl {

// An RGBA texture holding premultiplied pixels; owns its GL name and
// deletes it when destroyed (the context must still be current). Always
// clamped at the edges: wrapping is done by the programs that need it.
class GLTexture {
public:
    GLTexture() = default;
    GLTexture(const GLFunctions& gl, int width, int height, const std::vector<std::uint8_t>& rgba);
    // A texture name without storage yet.
    explicit GLTexture(const GLFunctions& gl);
    ~GLTexture();
    GLTexture(GLTexture&& other) noexcept;
    GLTexture& operator=(GLTexture&& other) noexcept;
    GLTexture(const GLTexture&) = delete;
    GLTexture& operator=(const GLTexture&) = delete;

    bool valid() const { return _id != 0; }
    GLuint id() const { return _id; }
    int width() const { return _width; }
    int height() const { return _height; }
    // Replaces the pixels; a new size reallocates.
    void upload(int width, int height, const std::vector<std::uint8_t>& rgba);
    // The same from `rgba` (width x height x 4 bytes), or storage of that
    // size with undefined pixels when it is null.
    void upload(int width, int height, const std::uint8_t* rgba);
    // Binds to the active unit with linear or nearest filtering.
    void bind(bool smoothing);

private:
    void release();

    const GLFunctions* _gl = nullptr;
    GLuint _id = 0;
    int _width = 0;
    int _height = 0;
    int _filter = -1;  // 0 nearest, 1 linear, -1 not set
};

}  // namespace platform::opengl
