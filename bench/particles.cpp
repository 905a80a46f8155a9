// Particle benchmark: 10,000 particles alive, each fading its alpha and
// shifting its colour over its life (the particles' own alpha and colour
// ranges), launched by one emitter as a steady stream that replaces them
// as they die, drawn through the camera pipeline in tile mode in a real
// 960x540 window with an OpenGL context (the game's 240x135 at x4).
//
// One frame is the game's whole frame for the scene: the emitter's update
// (launches, then every particle's ranges, motion and age), the cameras'
// update and lock, every particle's draw into the camera's quad batches,
// the batches rendered into the canvas, and the window's frame. It prints
// the calling thread's CPU time per frame, the engine's part of it (before
// the window draws the stage) and the wall-clock time, and writes them to
// particles.csv. Mesa's software rasteriser is told to draw on the calling
// thread (LP_NUM_THREADS=0 unless set otherwise), as in the sprite
// benchmark.
//
// Fixed seed; the stream runs for its particles' whole life before it is
// measured, so that every particle is alive; best of several runs. A debug
// build runs only a few frames.

#include "bench/BenchSupport.h"
#include "bench/EngineBench.h"

#include "lang/StaticInit.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/PxStaticInit.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRandom.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"
#include "pxl/util/helpers/PxPointRangeBounds.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int GAME_WIDTH = 240;
constexpr int GAME_HEIGHT = 135;
constexpr int SCALE = 4;
constexpr double STEP = 1.0 / 60.0;
constexpr int PARTICLES = 10000;
// Seconds every particle lives; the stream launches PARTICLES per LIFESPAN.
constexpr double LIFESPAN = 2.0;

#ifdef NDEBUG
constexpr int WARMUP_FRAMES = static_cast<int>(LIFESPAN * 60) + 10;
constexpr int MEASURED_FRAMES = 60;
constexpr int RUNS = 5;
#else
constexpr int WARMUP_FRAMES = static_cast<int>(LIFESPAN * 60) + 2;
constexpr int MEASURED_FRAMES = 3;
constexpr int RUNS = 1;
#endif

// A 4x4 white dot with a soft rim, drawn in code; tinted by each particle.
std::shared_ptr<PxGraphic> makeDot() {
    auto bitmap = lang::make<platform::BitmapData>(4, 4, true, 0xFFFFFFFFu);
    for (int corner : {0, 3})
        for (int other : {0, 3}) bitmap->setPixel32(corner, other, 0x80FFFFFFu);
    auto graphic = PxGraphic::fromBitmapData(bitmap, false, std::string("bench-particle"));
    graphic->persist = true;
    return graphic;
}

int alive(const PxTypedEmitter& emitter) {
    int n = 0;
    for (std::int32_t i = 0; i < emitter.length; ++i)
        if (auto p = emitter.memberAt(i); p && p->exists) ++n;
    return n;
}

}  // namespace

int main() {
    setenv("LP_NUM_THREADS", "0", 0);
    return bench::withEngine("particle bench", GAME_WIDTH, GAME_HEIGHT, SCALE, std::nullopt, [](platform::Window& window) {
        PxG::random->set_currentSeed(20261216);
        int result = 0;
        auto emitter = lang::make<PxTypedEmitter>(GAME_WIDTH / 2.0 - 40, GAME_HEIGHT / 2.0 - 20);
        emitter->width = 80;
        emitter->height = 40;
        emitter->lifespan.set(LIFESPAN);
        emitter->speed.set(10, 60, 0, 20);
        emitter->alpha.set(1, 1, 0, 0.2);
        emitter->color.set(PxColor(0xFFFFF080u), PxColor(0xFFFFC040u), PxColor(0xFFC02060u), PxColor(0xFF4020C0u));
        emitter->loadParticles(lang::Dynamic(makeDot()), PARTICLES);
        emitter->start(false, LIFESPAN / PARTICLES);

        double engineSeconds = 0;
        auto frame = [&] {
            double start = bench::threadCpuSeconds();
            emitter->update(STEP);
            PxG::cameras->update(STEP);
            PxG::cameras->lock();
            emitter->draw();
            PxG::cameras->render();
            PxG::cameras->unlock();
            engineSeconds += bench::threadCpuSeconds() - start;
            window.renderFrame();
        };

        for (int i = 0; i < WARMUP_FRAMES; ++i) frame();
        double bestCpu = 1e300, bestEngine = 1e300, bestWall = 1e300;
        int minAlive = PARTICLES;
        for (int run = 0; run < RUNS; ++run) {
            engineSeconds = 0;
            auto wallStart = std::chrono::steady_clock::now();
            double cpuStart = bench::threadCpuSeconds();
            for (int i = 0; i < MEASURED_FRAMES; ++i) {
                frame();
                minAlive = std::min(minAlive, alive(*emitter));
            }
            double cpu = (bench::threadCpuSeconds() - cpuStart) * 1000 / MEASURED_FRAMES;
            double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() * 1000 / MEASURED_FRAMES;
            if (cpu < bestCpu) bestEngine = engineSeconds * 1000 / MEASURED_FRAMES;
            bestCpu = std::min(bestCpu, cpu);
            bestWall = std::min(bestWall, wall);
        }
        std::printf("particles alive: at least %d of %d\n", minAlive, PARTICLES);
        std::printf("CPU time per frame at %d particles: %.3f ms (engine %.3f ms, wall clock %.3f ms)\n", PARTICLES,
                    bestCpu, bestEngine, bestWall);
        std::ofstream csv("particles.csv", std::ios::trunc);
        csv << "measure,value\n"
            << "particles_alive_min," << minAlive << "\n"
            << "cpu_ms_per_frame_at_" << PARTICLES << "," << bestCpu << "\n"
            << "engine_cpu_ms_per_frame_at_" << PARTICLES << "," << bestEngine << "\n"
            << "wall_ms_per_frame_at_" << PARTICLES << "," << bestWall << "\n";
        if (!csv) {
            std::fprintf(stderr, "particle_bench: cannot write particles.csv\n");
            result = 1;
        }
        emitter->destroy();
        return result;
    });
}
