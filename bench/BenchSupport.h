#pragma once

// Helpers shared by the benchmarks: the calling thread's CPU clock, a
// 960x540 window with an OpenGL context, and for the actor benchmarks a
// level-sized wall grid, its floor tiles and their frame counts.

#include "platform/app/Window.h"
#include "platform/app/WindowAttributes.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <random>
#include <string>
#include <vector>

class WallGrid;
struct TilePoint;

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
    // OpenGL even when a software rasteriser draws it (Xvfb).
    attributes.context.type = "opengl";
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

// The actor benchmarks' level: a wall grid the size of the game's, stepped
// at a fixed 1/60 s. They warm up (so that every actor is in its cycle of
// steps), then keep the best of several measured runs; a debug build runs
// only a few frames.
constexpr int GRID_COLUMNS = 196;
constexpr int GRID_ROWS = 208;
constexpr double ACTOR_STEP = 1.0 / 60.0;
#ifdef NDEBUG
constexpr int ACTOR_WARMUP_FRAMES = 120;
constexpr int ACTOR_MEASURED_FRAMES = 300;
constexpr int ACTOR_RUNS = 5;
#else
constexpr int ACTOR_WARMUP_FRAMES = 20;
constexpr int ACTOR_MEASURED_FRAMES = 5;
constexpr int ACTOR_RUNS = 1;
#endif

// A GRID_COLUMNS x GRID_ROWS grid with a solid border, and inside it
// rectangles of wall scattered at random over open space: islands and
// pillars of every size to crawl round (in BenchSupport.cpp, built into the
// actor benchmarks).
std::shared_ptr<WallGrid> scatteredWallGrid(std::mt19937& random);
// Every empty tile inside the border with a wall below it (a place on a
// floor), shuffled.
std::vector<TilePoint> shuffledFloorTiles(const WallGrid& grid, std::mt19937& random);

}  // namespace bench
