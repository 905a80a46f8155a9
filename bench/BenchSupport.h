#pragma once

// Helpers shared by the benchmarks: the calling thread's CPU clock and a
// 960x540 window with an OpenGL context.

#include "platform/app/Window.h"
#include "platform/app/WindowAttributes.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <string>

namespace bench {

inline double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A width x height window with a GL context: on DISPLAY's X server, else on
// SDL's offscreen driver; null when neither has GL.
inline std::shared_ptr<platform::Window> openGLWindow(const char* title, int width, int height) {
    platform::WindowAttributes attributes;
    attributes.title = title;
    attributes.width = width;
    attributes.height = height;
    for (const char* driver : {"x11", "offscreen"}) {
        if (std::string(driver) == "x11" && !std::getenv("DISPLAY")) continue;
        setenv("SDL_VIDEODRIVER", driver, 1);
        try {
            auto window = lang::make<platform::Window>(attributes);
            if (window->hasGLContext()) {
                std::printf("video driver %s, render context %s\n", driver, window->contextType().c_str());
                return window;
            }
            window->close();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s: %s\n", title, driver, e.what());
        }
    }
    return nullptr;
}

}  // namespace bench
