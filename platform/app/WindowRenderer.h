#pragma once

namespace platform {

class Renderer;
class Window;

// Connects a window's stage to a drawing backend: each frame, when the
// window draws (Window::renderFrame, after the frame event), the stage is
// rendered through OpenGL when the window has a GL context, else in
// software and copied to the window's surface. The backend is made at the
// first frame, in the window's context.
class WindowRenderer {
public:
    // Installs the stage's renderer of `window`, replacing any other.
    static void attach(Window& window);
    // The backend drawing `window`'s stage: null before its first frame or
    // when none could start.
    static Renderer* active(const Window& window);
};

}  // namespace platform
