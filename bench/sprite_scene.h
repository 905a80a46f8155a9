#pragma once

// The scene of the sprite benchmark, shared by the engine's run and the
// SDL2 baseline so that both draw exactly the same thing: N sprites of one
// 16x16 texture moving in the game's 240x135 view shown at x4 in a 960x540
// window, each drawn SIZE x SIZE window pixels (64: the texture at the
// game's scale; 4: shrunk to one game pixel). Sprite i starts at a place and
// with a velocity drawn from a generator seeded with its index, moves by
// its velocity at 60 steps a second and bounces off the view's edges.
//
// Also the measuring rules both runs follow: CPU time of the calling thread
// (Mesa's software rasteriser is told to draw on it, LP_NUM_THREADS=0, so a
// frame's figure holds the rasterising, and other load on the machine does
// not inflate it), first frames excluded as warm-up, best of several runs.

#include "bench/BenchSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace spritebench {

constexpr int GAME_WIDTH = 240;
constexpr int GAME_HEIGHT = 135;
constexpr int SCALE = 4;
constexpr int WINDOW_WIDTH = GAME_WIDTH * SCALE;
constexpr int WINDOW_HEIGHT = GAME_HEIGHT * SCALE;
constexpr int TEXTURE_SIZE = 16;
constexpr double STEP = 1.0 / 60.0;
// Background of the view (opaque black).
constexpr std::uint32_t BACKGROUND = 0xFF000000u;

// Texel (x, y) of the sprite texture, 0xAARRGGBB: opaque blue with a light
// top-left and a dark bottom-right border.
inline std::uint32_t texel(int x, int y) {
    if (y == 0 || x == 0) return 0xFFFFFFFFu;
    if (y == TEXTURE_SIZE - 1 || x == TEXTURE_SIZE - 1) return 0xFF102040u;
    return 0xFF3070D0u;
}

// Where sprite `index` starts and how fast it moves, game pixels (per second).
struct SpriteStart {
    double x, y, vx, vy;
};

inline SpriteStart spriteStart(int index) {
    std::mt19937 random(20261216u + static_cast<unsigned>(index));
    std::uniform_real_distribution<double> x(0, GAME_WIDTH - TEXTURE_SIZE), y(0, GAME_HEIGHT - TEXTURE_SIZE),
        v(-60, 60);
    SpriteStart s{};
    s.x = x(random);
    s.y = y(random);
    s.vx = v(random);
    s.vy = v(random);
    return s;
}

// Turns a velocity back at the view's edges; called after each move.
inline void bounce(double x, double y, double& vx, double& vy) {
    if ((x < 0 && vx < 0) || (x > GAME_WIDTH - TEXTURE_SIZE && vx > 0)) vx = -vx;
    if ((y < 0 && vy < 0) || (y > GAME_HEIGHT - TEXTURE_SIZE && vy > 0)) vy = -vy;
}

using bench::threadCpuSeconds;

// The process's peak resident memory so far, KiB (0 when unknown).
inline long peakMemoryKiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
    std::fclose(f);
    return kib;
}

// Warm-up: at least WARMUP_FRAMES frames and WARMUP_SECONDS of CPU time,
// long enough for the driver to have compiled the program variants it
// makes after a program has been used a while.
#ifdef NDEBUG
constexpr int WARMUP_FRAMES = 3;
constexpr double WARMUP_SECONDS = 0.25;
constexpr int RUNS = 3;
constexpr int MIN_FRAMES = 3;
constexpr double RUN_SECONDS = 0.5;
#else
constexpr int WARMUP_FRAMES = 1;
constexpr double WARMUP_SECONDS = 0;
constexpr int RUNS = 1;
constexpr int MIN_FRAMES = 2;
constexpr double RUN_SECONDS = 0;
#endif

// CPU seconds a run lasts at least: RUN_SECONDS, or the number in the
// environment variable SPRITE_BENCH_SECONDS (for profiling a longer run).
inline double runSeconds() {
    const char* text = std::getenv("SPRITE_BENCH_SECONDS");
    return text && std::atof(text) > 0 ? std::atof(text) : RUN_SECONDS;
}

// Best mean CPU milliseconds per frame of `frame()` over RUNS runs, each at
// least MIN_FRAMES frames and runSeconds() of CPU time; `onRunStart()` is
// called before each run's frames (to reset the caller's own counters), and
// `onRunEnd(frames, cpuMs)` after them.
template <class Frame, class RunStart, class RunEnd>
double bestFrameMs(Frame&& frame, RunStart&& onRunStart, RunEnd&& onRunEnd) {
    const double warmupStart = threadCpuSeconds();
    for (int i = 0; i < WARMUP_FRAMES || threadCpuSeconds() - warmupStart < WARMUP_SECONDS; ++i) frame();
    const double seconds = runSeconds();
    double best = 1e300;
    for (int run = 0; run < RUNS; ++run) {
        onRunStart();
        const double start = threadCpuSeconds();
        int frames = 0;
        double spent = 0;
        do {
            frame();
            ++frames;
            spent = threadCpuSeconds() - start;
        } while (frames < MIN_FRAMES || spent < seconds);
        const double ms = spent * 1000 / frames;
        onRunEnd(frames, ms);
        best = std::min(best, ms);
    }
    return best;
}

}  // namespace spritebench
