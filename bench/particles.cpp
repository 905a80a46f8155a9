// Particle benchmark: 10,000 particles alive, each fading its alpha and
// shifting its colour, drawn through the camera pipeline in tile mode in a
// real 960x540 window with an OpenGL context (the game's 240x135 at x4).
// Two scenes, measured in the same run:
//
// - tweened: one burst of 10,000 particles that live on, each with two
//   ping-pong tweens of one manager, one on its alpha (by name, through the
//   class registry, as game code tweens a property) and one on its colour,
//   of different lengths per particle. This is the figure asked of the
//   tweens: the engine's CPU time per frame with that many tweened objects.
// - ranges (the baseline): a steady stream that replaces particles as they
//   die, each fading and changing colour through the particle's own alpha
//   and colour ranges, no tween involved.
//
// One frame is the game's whole frame for the scene: the tween manager's
// update (tweened scene), the emitter's update (launches, then every
// particle's ranges, motion and age), the cameras' update and lock, every
// particle's draw into the camera's quad batches, the batches rendered into
// the canvas, and the window's frame. It prints the calling thread's CPU
// time per frame, the engine's part of it (before the window draws the
// stage) and the wall-clock time of each scene, and writes them to
// particles.csv. Mesa's software rasteriser is told to draw on the calling
// thread (LP_NUM_THREADS=0 unless set otherwise), as in the sprite
// benchmark.
//
// Fixed seed; each scene runs for its particles' whole life (or its longest
// tween) before it is measured, so that every particle is alive; best of
// several runs. A debug build runs only a few frames.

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
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/misc/ColorTween.h"
#include "pxl/tweens/misc/VarTween.h"
#include "pxl/util/helpers/PxPointRangeBounds.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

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

struct Figures {
    double cpu = 1e300, engine = 1e300, wall = 1e300;
    int minAlive = PARTICLES;
};

// Runs `step` (the scene's own per-frame work) as one frame of the game,
// warms up, then measures the best of RUNS runs.
template <class Step>
Figures measure(platform::Window& window, PxTypedEmitter& emitter, Step&& step) {
    double engineSeconds = 0;
    auto frame = [&] {
        double start = bench::threadCpuSeconds();
        step();
        PxG::cameras->update(STEP);
        PxG::cameras->lock();
        emitter.draw();
        PxG::cameras->render();
        PxG::cameras->unlock();
        engineSeconds += bench::threadCpuSeconds() - start;
        window.renderFrame();
    };
    for (int i = 0; i < WARMUP_FRAMES; ++i) frame();
    Figures best;
    for (int run = 0; run < RUNS; ++run) {
        engineSeconds = 0;
        auto wallStart = std::chrono::steady_clock::now();
        double cpuStart = bench::threadCpuSeconds();
        for (int i = 0; i < MEASURED_FRAMES; ++i) {
            frame();
            best.minAlive = std::min(best.minAlive, alive(emitter));
        }
        double cpu = (bench::threadCpuSeconds() - cpuStart) * 1000 / MEASURED_FRAMES;
        double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() * 1000 / MEASURED_FRAMES;
        if (cpu < best.cpu) best.engine = engineSeconds * 1000 / MEASURED_FRAMES;
        best.cpu = std::min(best.cpu, cpu);
        best.wall = std::min(best.wall, wall);
    }
    return best;
}

// An emitter of PARTICLES dots in the middle of the game.
std::shared_ptr<PxTypedEmitter> makeEmitter(const std::shared_ptr<PxGraphic>& dot) {
    auto emitter = lang::make<PxTypedEmitter>(GAME_WIDTH / 2.0 - 40, GAME_HEIGHT / 2.0 - 20);
    emitter->width = 80;
    emitter->height = 40;
    emitter->loadParticles(lang::Dynamic(dot), PARTICLES);
    return emitter;
}

// The tweened scene: one burst of particles that live on, slowly drifting,
// their alpha and colour run by two ping-pong tweens each.
Figures tweenedScene(platform::Window& window, const std::shared_ptr<PxGraphic>& dot) {
    auto emitter = makeEmitter(dot);
    emitter->lifespan.set(0);
    emitter->speed.set(0, 4);
    emitter->alpha.active = false;
    emitter->color.active = false;
    emitter->start(true);
    emitter->update(STEP);
    auto manager = lang::make<PxTweenManager>();
    const auto pingPong = lang::Dynamic::object({{"type", PxTween::PINGPONG}});
    for (std::int32_t i = 0; i < emitter->length; ++i) {
        auto particle = emitter->memberAt(i);
        if (!particle) continue;
        const double fade = PxG::random->float_(1, LIFESPAN);
        const double shift = PxG::random->float_(1, LIFESPAN);
        manager->tween(lang::Dynamic(std::static_pointer_cast<lang::Object>(particle)),
                       lang::Dynamic::object({{"alpha", 0.2}}), fade, pingPong);
        manager->color(particle, shift, PxColor(0xFFFFF080u), PxColor(0xFF4020C0u), pingPong);
    }
    auto figures = measure(window, *emitter, [&] {
        manager->update(STEP);
        emitter->update(STEP);
    });
    manager->clear();
    manager->destroy();
    emitter->destroy();
    return figures;
}

// The baseline: a stream whose particles fade and change colour through
// their own ranges.
Figures rangesScene(platform::Window& window, const std::shared_ptr<PxGraphic>& dot) {
    auto emitter = makeEmitter(dot);
    emitter->lifespan.set(LIFESPAN);
    emitter->speed.set(10, 60, 0, 20);
    emitter->alpha.set(1, 1, 0, 0.2);
    emitter->color.set(PxColor(0xFFFFF080u), PxColor(0xFFFFC040u), PxColor(0xFFC02060u), PxColor(0xFF4020C0u));
    emitter->start(false, LIFESPAN / PARTICLES);
    auto figures = measure(window, *emitter, [&] { emitter->update(STEP); });
    emitter->destroy();
    return figures;
}

}  // namespace

int main() {
    setenv("LP_NUM_THREADS", "0", 0);
    return bench::withEngine("particle bench", GAME_WIDTH, GAME_HEIGHT, SCALE, std::nullopt, [](platform::Window& window) {
        PxG::random->set_currentSeed(20261216);
        auto dot = makeDot();
        const Figures tweened = tweenedScene(window, dot);
        const Figures ranges = rangesScene(window, dot);
        for (const auto& [name, f] : {std::pair{"tweened", tweened}, std::pair{"ranges (baseline)", ranges}}) {
            std::printf("%s: particles alive: at least %d of %d\n", name, f.minAlive, PARTICLES);
            std::printf("%s: CPU time per frame at %d particles: %.3f ms (engine %.3f ms, wall clock %.3f ms)\n", name,
                        PARTICLES, f.cpu, f.engine, f.wall);
        }
        std::printf("tweened engine time against the baseline's: %.2fx\n", tweened.engine / ranges.engine);
        std::ofstream csv("particles.csv", std::ios::trunc);
        csv << "measure,value\n";
        for (const auto& [key, f] : {std::pair{"tweened", tweened}, std::pair{"ranges", ranges}}) {
            csv << key << "_particles_alive_min," << f.minAlive << "\n"
                << key << "_cpu_ms_per_frame_at_" << PARTICLES << "," << f.cpu << "\n"
                << key << "_engine_cpu_ms_per_frame_at_" << PARTICLES << "," << f.engine << "\n"
                << key << "_wall_ms_per_frame_at_" << PARTICLES << "," << f.wall << "\n";
        }
        if (!csv) {
            std::fprintf(stderr, "particle_bench: cannot write particles.csv\n");
            return 1;
        }
        return 0;
    });
}
