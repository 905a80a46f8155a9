#pragma once

namespace platform::opengl {

// The OpenGL driver behind the contexts: the libraries Mesa loads for a
// display (the "..._dri.so" driver and the libraries it brings) are unloaded
// when the display closes, which frees nothing they allocated for the
// process and leaves those allocations without a reference, so a leak
// check at exit reports them. Keeping the driver loaded for the whole
// process keeps them reachable; and a leak check still reports every leak
// of the program's own.
class GLDriver {
public:
    GLDriver() = delete;

    // Marks every driver library loaded now as never to be unloaded. Called
    // once a context exists; calling it again is harmless.
    static void keepLoaded();
};

}  // namespace platform::opengl
