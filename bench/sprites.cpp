// Sprite benchmark: N moving sprites of one 16x16 texture drawn through the
// camera pipeline in tile mode, in a real 960x540 window with an OpenGL
// context (the game's 240x135 at x4). One frame is the game's whole frame:
// every sprite's update (motion), the cameras' update, the cameras' lock
// (draw stack emptied, background), every sprite's draw into the camera's
// quad batches, the batches rendered into the canvas, the effect overlays,
// and the window's frame (the stage drawn by the GL renderer and swapped).
//
// It prints the largest N whose mean CPU time per frame stays within
// 16.7 ms (60 frames per second), found by doubling then bisecting within a
// bounded time, the CPU time per frame at N = 10,000, and the largest N for
// the engine's part alone (the frame without the stage drawn); all go into
// sprites.csv. CPU time is the calling thread's: Mesa's software rasteriser
// is told to draw on the calling thread (LP_NUM_THREADS=0 unless set
// otherwise), so a full frame's figure holds the engine's work and the
// rasterising, and other load on the machine does not inflate it. Beside it
// are printed the engine's part (everything before the window draws the
// stage) and the wall-clock time per frame.
//
// With arguments, `sprite_bench [--engine] COUNT...`, it measures only the
// counts given (after --engine, the engine's part alone).
//
// Fixed seed, first frames excluded as warm-up, best of several runs per N.
// A debug build runs only a few frames per measurement.

#include "lang/Dynamic.h"
#include "lang/StaticInit.h"
#include "platform/BitmapData.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/Window.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/PxSprite.h"
#include "pxl/PxStaticInit.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int GAME_WIDTH = 240;
constexpr int GAME_HEIGHT = 135;
constexpr int SCALE = 4;
constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;
constexpr double STEP = 1.0 / 60.0;
constexpr int REPORT_COUNT = 10000;
// Bounds of the search: it stops doubling here, and stops bisecting once
// the interval is this fine (relative) or the time budget is spent.
constexpr int MAX_COUNT = 1 << 21;
constexpr double BISECT_PRECISION = 0.02;
constexpr double SEARCH_SECONDS = 90;

#ifdef NDEBUG
constexpr int WARMUP_FRAMES = 3;
constexpr int MEASURED_FRAMES = 30;
constexpr int RUNS = 5;
#else
constexpr int WARMUP_FRAMES = 1;
constexpr int MEASURED_FRAMES = 3;
constexpr int RUNS = 1;
#endif

struct Timing {
    double cpuMs = 0;   // mean CPU time of the calling thread per frame
    double wallMs = 0;  // mean wall-clock time per frame
    double engineMs = 0;  // of cpuMs: the engine's part, before the stage is drawn
};

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A 16x16 opaque texture with a border, drawn in code.
std::shared_ptr<PxGraphic> makeTexture() {
    auto bitmap = lang::make<platform::BitmapData>(16, 16, true, 0xFF3070D0u);
    for (int i = 0; i < 16; ++i) {
        bitmap->setPixel32(i, 0, 0xFFFFFFFFu);
        bitmap->setPixel32(i, 15, 0xFF102040u);
        bitmap->setPixel32(0, i, 0xFFFFFFFFu);
        bitmap->setPixel32(15, i, 0xFF102040u);
    }
    auto graphic = PxGraphic::fromBitmapData(bitmap, false, std::string("bench-sprite"));
    graphic->persist = true;
    return graphic;
}

// A 960x540 window with a GL context: on DISPLAY's X server, else on SDL's
// offscreen driver; null when neither has GL.
std::shared_ptr<platform::Window> openWindow() {
    platform::WindowAttributes attributes;
    attributes.title = "sprite bench";
    attributes.width = GAME_WIDTH * SCALE;
    attributes.height = GAME_HEIGHT * SCALE;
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
            std::fprintf(stderr, "sprite_bench: %s: %s\n", driver, e.what());
        }
    }
    return nullptr;
}

class SpriteScene {
public:
    SpriteScene(platform::Window& window, std::shared_ptr<PxGraphic> texture)
        : _window(window), _texture(std::move(texture)) {}

    // Grows or shrinks the sprite list to `count`. Sprite i always starts
    // at the same place with the same velocity (fixed seed per index), and
    // sprites already made are kept, so the heap layout, and with it the
    // timing, does not depend on the order of the measurements as much.
    void resize(int count) {
        while (static_cast<int>(_sprites.size()) > count) {
            _sprites.back()->destroy();
            _sprites.pop_back();
        }
        _sprites.reserve(static_cast<std::size_t>(count));
        for (int i = static_cast<int>(_sprites.size()); i < count; ++i) {
            std::mt19937 random(20261216u + static_cast<unsigned>(i));
            std::uniform_real_distribution<double> x(0, GAME_WIDTH - 16), y(0, GAME_HEIGHT - 16), v(-60, 60);
            double px = x(random), py = y(random);
            auto sprite = lang::make<PxSprite>(px, py, lang::Dynamic(_texture));
            double vx = v(random), vy = v(random);
            sprite->velocity->set(vx, vy);
            _sprites.push_back(std::move(sprite));
        }
    }

    // One full frame; see the file comment.
    void frame() {
        double start = threadCpuSeconds();
        for (auto& sprite : _sprites) {
            sprite->update(STEP);
            // Bounce off the view's edges so the sprites stay on screen.
            if ((sprite->x < 0 && sprite->velocity->x < 0) || (sprite->x > GAME_WIDTH - 16 && sprite->velocity->x > 0))
                sprite->velocity->x = -sprite->velocity->x;
            if ((sprite->y < 0 && sprite->velocity->y < 0) || (sprite->y > GAME_HEIGHT - 16 && sprite->velocity->y > 0))
                sprite->velocity->y = -sprite->velocity->y;
        }
        PxG::cameras->update(STEP);
        PxG::cameras->lock();
        for (auto& sprite : _sprites) sprite->draw();
        PxG::cameras->render();
        PxG::cameras->unlock();
        _engineSeconds += threadCpuSeconds() - start;
        if (drawStage) _window.renderFrame();
    }

    // False leaves the stage undrawn: the frame is the engine's work only.
    bool drawStage = true;

    Timing measure(int count) {
        resize(count);
        Timing best{1e300, 1e300, 1e300};
        for (int run = 0; run < RUNS; ++run) {
            for (int i = 0; i < WARMUP_FRAMES; ++i) frame();
            auto start = std::chrono::steady_clock::now();
            double cpuStart = threadCpuSeconds();
            _engineSeconds = 0;
            for (int i = 0; i < MEASURED_FRAMES; ++i) frame();
            double cpu = threadCpuSeconds() - cpuStart;
            double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            best.wallMs = std::min(best.wallMs, wall * 1000 / MEASURED_FRAMES);
            if (cpu * 1000 / MEASURED_FRAMES < best.cpuMs) best.engineMs = _engineSeconds * 1000 / MEASURED_FRAMES;
            best.cpuMs = std::min(best.cpuMs, cpu * 1000 / MEASURED_FRAMES);
        }
        std::printf("  %8d sprites: %8.3f ms CPU per frame (engine %7.3f ms, wall clock %8.3f ms)\n", count,
                    best.cpuMs, best.engineMs, best.wallMs);
        std::fflush(stdout);
        return best;
    }

    void clear() {
        for (auto& sprite : _sprites) sprite->destroy();
        _sprites.clear();
    }

private:
    platform::Window& _window;
    std::shared_ptr<PxGraphic> _texture;
    std::vector<std::shared_ptr<PxSprite>> _sprites;
    double _engineSeconds = 0;
};

// Largest count within the frame budget: doubling from 1,000, then
// bisecting between the last count within it and the first beyond it.
int sustainedCount(SpriteScene& scene) {
    auto start = std::chrono::steady_clock::now();
    auto spent = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    int good = 0, bad = 0;
    for (int n = 1000; n <= MAX_COUNT; n *= 2) {
        if (scene.measure(n).cpuMs <= FRAME_BUDGET_MS) {
            good = n;
        } else {
            bad = n;
            break;
        }
        if (spent() > SEARCH_SECONDS) break;
    }
    if (good == 0 && bad == 1000) {
        // Below the first step: bisect from 1.
        good = 1;
    }
    while (bad > 0 && bad - good > std::max(1, static_cast<int>(good * BISECT_PRECISION)) && spent() <= SEARCH_SECONDS) {
        int mid = good + (bad - good) / 2;
        if (scene.measure(mid).cpuMs <= FRAME_BUDGET_MS)
            good = mid;
        else
            bad = mid;
    }
    return good;
}

}  // namespace

int main(int argc, char** argv) {
    // Mesa's software rasteriser draws on the calling thread, where its
    // time is counted (see the file comment). An explicit setting wins.
    setenv("LP_NUM_THREADS", "0", 0);
    pxlRegisterStaticInit();
    lang::StaticInit::run();

    auto window = openWindow();
    if (!window) {
        std::fprintf(stderr, "sprite_bench: no OpenGL context (set DISPLAY to an X server with GLX, e.g. Xvfb)\n");
        return 1;
    }
    PxG::width = GAME_WIDTH;
    PxG::height = GAME_HEIGHT;
    PxG::renderTile = true;
    PxG::renderBlit = false;
    PxObject::defaultPixelPerfectPosition = false;
    PxCamera::defaultZoom = 1;
    PxG::scaleMode->scale->set(SCALE, SCALE);

    auto camera = lang::make<PxCamera>(0, 0, GAME_WIDTH, GAME_HEIGHT, 1);
    PxG::cameras->reset(camera);
    window->stage()->addChild(camera->flashSprite);

    int result = 0;
    {
        SpriteScene scene(*window, makeTexture());
        if (argc > 1) {
            // Counts given: measure just those, the full frame or, after
            // --engine, the engine's part alone.
            for (int i = 1; i < argc; ++i) {
                if (std::string(argv[i]) == "--engine") {
                    scene.drawStage = false;
                    continue;
                }
                int count = std::atoi(argv[i]);
                if (count <= 0 || count > MAX_COUNT) {
                    std::fprintf(stderr, "sprite_bench: \"%s\" is not a sprite count (1 to %d)\n", argv[i], MAX_COUNT);
                    result = 2;
                    break;
                }
                scene.measure(count);
            }
            scene.clear();
            window->stage()->removeChild(camera->flashSprite);
            PxG::cameras->reset();
            return result;
        }
        std::printf("CPU time per frame at %d sprites:\n", REPORT_COUNT);
        Timing atReport = scene.measure(REPORT_COUNT);
        std::printf("searching the largest count within %.1f ms of CPU time per frame:\n", FRAME_BUDGET_MS);
        int sustained = sustainedCount(scene);

        std::printf("searching the same for the engine's part alone (the stage not drawn):\n");
        scene.drawStage = false;
        int engineSustained = sustainedCount(scene);
        scene.drawStage = true;
        scene.clear();

        std::printf("\nsprites per frame at 60 fps: %d\n", sustained);
        std::printf("sprites per frame at 60 fps, engine alone: %d\n", engineSustained);
        std::printf("CPU time per frame at %d sprites: %.3f ms (engine %.3f ms, wall clock %.3f ms)\n",
                    REPORT_COUNT, atReport.cpuMs, atReport.engineMs, atReport.wallMs);
        std::ofstream csv("sprites.csv", std::ios::trunc);
        csv << "measure,value\n"
            << "sprites_at_60fps," << sustained << "\n"
            << "sprites_at_60fps_engine_alone," << engineSustained << "\n"
            << "cpu_ms_per_frame_at_" << REPORT_COUNT << "," << atReport.cpuMs << "\n"
            << "engine_cpu_ms_per_frame_at_" << REPORT_COUNT << "," << atReport.engineMs << "\n"
            << "wall_ms_per_frame_at_" << REPORT_COUNT << "," << atReport.wallMs << "\n";
        if (!csv) {
            std::fprintf(stderr, "sprite_bench: cannot write sprites.csv\n");
            result = 1;
        }
    }
    window->stage()->removeChild(camera->flashSprite);
    PxG::cameras->reset();
    return result;
}
