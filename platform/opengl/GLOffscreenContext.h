#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace platform::opengl {

// A hidden window with a current OpenGL context, for drawing without a
// screen (tests, tools): SDL's offscreen driver (EGL) when it works, else
// the X11 driver when a display is set. Owns the window and the context,
// and the video subsystem reference it took. The first context made keeps
// the video system and the GL library loaded until the process ends.
class GLOffscreenContext {
public:
    // A context of width x height pixels, or null with the reason why none
    // could be made. `es` asks for OpenGL ES 2 instead of OpenGL 2.1.
    static std::unique_ptr<GLOffscreenContext> create(int width, int height, std::string& reason, bool es = false);
    ~GLOffscreenContext();
    GLOffscreenContext(const GLOffscreenContext&) = delete;
    GLOffscreenContext& operator=(const GLOffscreenContext&) = delete;

    SDL_Window* window() const { return _window; }
    // The video driver in use ("offscreen", "x11").
    const std::string& driver() const { return _driver; }
    void makeCurrent();

private:
    GLOffscreenContext() = default;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::string _driver;
};

}  // namespace platform::opengl
