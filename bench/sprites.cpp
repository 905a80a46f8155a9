// Sprite benchmark: the scene of sprite_scene.h drawn by the engine (PxSprite
// objects through the camera pipeline in tile mode, the stage drawn by the
// OpenGL renderer in a real window) and, in the same run, by SDL2's own
// renderer as a baseline (sprites_sdl_baseline.cpp).
//
// One engine frame is the game's whole frame: the sprites live in a group,
// as a game's do, and the frame is the group's update (every sprite's
// motion, turned back at the view's edges by the sprite's own update), the
// cameras' update, the cameras' lock (draw stack emptied, background), the
// group's draw (every sprite into the camera's quad batches), the
// batches recorded on the canvas, the effect overlays, and the window's
// frame (the stage drawn by the GL renderer and swapped). The engine's own
// part is everything before the window draws the stage.
//
// `sprite_bench` (no arguments) measures 1,000, 10,000 and 50,000 sprites at
// 64x64 and at 4x4 window pixels. Every measurement runs in a child process
// of its own (so that each has its own peak memory), engine and baseline
// alternating, best of REPEATS; it prints per size and count the CPU time
// per frame of both and their ratio, the engine's own part per sprite (the
// least of all runs, taken apart from the full frame's best), the
// bytes of vertex data uploaded per sprite, the heap allocations per
// steady-state frame (the engine's; those the OpenGL driver makes inside
// itself, compiling a program variant it meets late, go to the CSV file
// apart) and the peak memory of each process, then the memory
// per sprite (growth of the peak from 1,000 to 50,000 sprites). The table
// also goes to sprites.csv. Targets: engine at most 1.0x the baseline,
// its own part at most 100 ns a sprite at 10,000, at most 96 bytes uploaded
// a sprite, no allocation in a steady-state frame, at most 1 KiB a sprite.
//
// Options: `--sizes 64,4` and `--counts 1000,10000` restrict the table,
// `--repeat N` sets REPEATS; `--sustained` instead searches the largest
// count the engine draws within 16.7 ms of CPU time a frame (60 fps).
//
// A debug build runs only a few frames per measurement.

#include "bench/BenchSupport.h"
#include "bench/EngineBench.h"
#include "bench/alloc_count.h"
#include "bench/sprite_scene.h"
#include "bench/sprites_sdl_baseline.h"

#include "lang/Dynamic.h"
#include "lang/StaticInit.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/app/Window.h"
#include "platform/app/WindowRenderer.h"
#include "platform/opengl/GLRenderer.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/PxSprite.h"
#include "pxl/PxStaticInit.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/group/PxGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace spritebench;

namespace {

constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;
constexpr int REPEATS = 2;
// Bounds of the 60 fps search: it stops doubling here, and stops bisecting
// once the interval is this fine (relative) or the time budget is spent.
constexpr int MAX_COUNT = 1 << 21;
constexpr double BISECT_PRECISION = 0.02;
constexpr double SEARCH_SECONDS = 90;

// The engine's figures of one measurement.
struct EngineResult {
    double cpuMs = 0;            // best mean CPU time per frame
    double engineMs = 0;         // the engine's own part: least of the runs, as cpuMs
    double allocsPerFrame = 0;   // operator new calls per frame by the engine (same run)
    double driverAllocsPerFrame = 0;  // and inside the OpenGL driver
    double uploadedPerFrame = 0; // bytes of vertex data handed to GL per frame
    long peakKiB = 0;
};

// A sprite of the scene: moves, then turns back at the view's edges.
class BouncingSprite : public PxSprite {
    LANG_CLASS(BouncingSprite, PxSprite)

public:
    void update(double elapsed) override {
        Super::update(elapsed);
        double vx = velocity.x(), vy = velocity.y();
        bounce(x, y, vx, vy);
        velocity.set(vx, vy);
    }

protected:
    void init(double x, double y, const lang::Dynamic& graphic) { Super::init(x, y, graphic); }
};

// The texture of sprite_scene.h as a cached, persistent graphic.
std::shared_ptr<PxGraphic> makeTexture() {
    auto bitmap = lang::make<platform::BitmapData>(TEXTURE_SIZE, TEXTURE_SIZE, true, 0u);
    for (int y = 0; y < TEXTURE_SIZE; ++y)
        for (int x = 0; x < TEXTURE_SIZE; ++x) bitmap->setPixel32(x, y, texel(x, y));
    auto graphic = PxGraphic::fromBitmapData(bitmap, false, std::string("bench-sprite"));
    graphic->persist = true;
    return graphic;
}

class EngineScene {
public:
    EngineScene(platform::Window& window, std::shared_ptr<PxGraphic> texture, int size)
        : _window(window), _texture(std::move(texture)), _scale(static_cast<double>(size) / (SCALE * TEXTURE_SIZE)),
          _group(lang::make<PxGroup>()) {}

    // Grows or shrinks the group to `count` sprites; sprites already made
    // are kept.
    void resize(int count) {
        auto& members = *_group->members;
        while (_group->length > count) {
            // From the end, without the group's search for the member.
            members.back()->destroy();
            members.pop_back();
            --_group->length;
        }
        members.reserve(static_cast<std::size_t>(count));
        for (int i = _group->length; i < count; ++i) {
            const SpriteStart s = spriteStart(i);
            auto sprite = lang::make<BouncingSprite>(s.x, s.y, lang::Dynamic(_texture));
            sprite->origin.set(0, 0);
            sprite->scale.set(_scale, _scale);
            sprite->velocity.set(s.vx, s.vy);
            _group->add(sprite);
        }
    }

    // One full frame; see the file comment.
    void frame() {
        const double start = threadCpuSeconds();
        _group->update(STEP);
        PxG::cameras->update(STEP);
        PxG::cameras->lock();
        _group->draw();
        PxG::cameras->render();
        PxG::cameras->unlock();
        _engineSeconds += threadCpuSeconds() - start;
        if (!drawStage) return;
        _window.renderFrame();
        if (auto* gl = dynamic_cast<platform::opengl::GLRenderer*>(platform::WindowRenderer::active(_window)))
            _uploaded += static_cast<double>(gl->uploadedBytes());
    }

    // False leaves the stage undrawn: the frame is the engine's work only.
    bool drawStage = true;

    EngineResult measure(int count) {
        resize(count);
        EngineResult best;
        best.cpuMs = best.engineMs = 1e300;
        best.cpuMs = bestFrameMs(
            [this] { frame(); },
            [&] {
                _engineSeconds = 0;
                _uploaded = 0;
                countAllocations(true);
            },
            [&](int frames, double ms) {
                const AllocationCounts counts = allocationCounts();
                countAllocations(false);
                best.engineMs = std::min(best.engineMs, _engineSeconds * 1000 / frames);
                if (ms >= best.cpuMs) return;
                best.cpuMs = ms;
                best.allocsPerFrame = static_cast<double>(counts.engine) / frames;
                best.driverAllocsPerFrame = static_cast<double>(counts.driver) / frames;
                best.uploadedPerFrame = _uploaded / frames;
            });
        best.peakKiB = peakMemoryKiB();
        return best;
    }

    void clear() { resize(0); }

private:
    platform::Window& _window;
    std::shared_ptr<PxGraphic> _texture;
    double _scale;
    std::shared_ptr<PxGroup> _group;
    double _engineSeconds = 0;
    double _uploaded = 0;
};

// Largest count within the frame budget: doubling from 1,000, then
// bisecting between the last count within it and the first beyond it.
int sustainedCount(EngineScene& scene) {
    auto start = std::chrono::steady_clock::now();
    auto spent = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    auto within = [&](int n) {
        EngineResult r = scene.measure(n);
        std::printf("  %8d sprites: %8.3f ms CPU per frame (engine %7.3f ms)\n", n, r.cpuMs, r.engineMs);
        std::fflush(stdout);
        return r.cpuMs <= FRAME_BUDGET_MS;
    };
    int good = 0, bad = 0;
    for (int n = 1000; n <= MAX_COUNT; n *= 2) {
        if (within(n)) {
            good = n;
        } else {
            bad = n;
            break;
        }
        if (spent() > SEARCH_SECONDS) break;
    }
    if (good == 0 && bad == 1000) good = 1;
    while (bad > 0 && bad - good > std::max(1, static_cast<int>(good * BISECT_PRECISION)) && spent() <= SEARCH_SECONDS) {
        int mid = good + (bad - good) / 2;
        if (within(mid))
            good = mid;
        else
            bad = mid;
    }
    return good;
}

int runSustained() {
    return bench::withEngine("sprite bench", GAME_WIDTH, GAME_HEIGHT, SCALE, BACKGROUND, [](platform::Window& window) {
        EngineScene scene(window, makeTexture(), SCALE * TEXTURE_SIZE);
        std::printf("searching the largest count within %.1f ms of CPU time per frame:\n", FRAME_BUDGET_MS);
        int full = sustainedCount(scene);
        std::printf("searching the same for the engine's part alone (the stage not drawn):\n");
        scene.drawStage = false;
        int alone = sustainedCount(scene);
        scene.clear();
        std::printf("\nsprites per frame at 60 fps: %d\nsprites per frame at 60 fps, engine alone: %d\n", full, alone);
        return 0;
    });
}

// --child engine|engine-alone|baseline SIZE COUNT: one measurement (of the
// engine's frame, of its own part alone, of the baseline), printed as one line
// "result <cpu ms> <engine ms> <allocations per frame> <driver's allocations
// per frame> <bytes uploaded per frame> <peak KiB>" for the parent.
int runChild(const std::string& kind, int size, int count) {
    if (kind == "baseline") {
        BaselineResult r;
        if (!runSdlBaseline(count, size, r)) return 1;
        std::printf("result %.6f 0 0 0 0 %ld\n", r.cpuMs, r.peakKiB);
        return 0;
    }
    return bench::withEngine("sprite bench", GAME_WIDTH, GAME_HEIGHT, SCALE, BACKGROUND, [&](platform::Window& window) {
        EngineScene scene(window, makeTexture(), size);
        scene.drawStage = kind != "engine-alone";
        EngineResult r = scene.measure(count);
        scene.clear();
        std::printf("result %.6f %.6f %.3f %.3f %.1f %ld\n", r.cpuMs, r.engineMs, r.allocsPerFrame,
                    r.driverAllocsPerFrame, r.uploadedPerFrame, r.peakKiB);
        return 0;
    });
}

std::string selfPath() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "sprite_bench";
    buf[n] = 0;
    return buf;
}

// Runs one measurement in a child process; false when it failed.
bool measureInChild(const std::string& kind, int size, int count, EngineResult& out) {
    const std::string command =
        "'" + selfPath() + "' --child " + kind + " " + std::to_string(size) + " " + std::to_string(count);
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char line[512];
    bool found = false;
    while (std::fgets(line, sizeof line, pipe)) {
        EngineResult r;
        if (std::sscanf(line, "result %lf %lf %lf %lf %lf %ld", &r.cpuMs, &r.engineMs, &r.allocsPerFrame,
                        &r.driverAllocsPerFrame, &r.uploadedPerFrame, &r.peakKiB) == 6) {
            out = r;
            found = true;
        }
    }
    return pclose(pipe) == 0 && found;
}

std::vector<int> parseList(const char* text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const int v = std::atoi(item.c_str());
        if (v <= 0 || v > MAX_COUNT) return {};
        out.push_back(v);
    }
    return out;
}

struct Row {
    int size = 0, count = 0;
    EngineResult engine, baseline;
};

int runTable(const std::vector<int>& sizes, const std::vector<int>& counts, int repeats) {
    std::vector<Row> rows;
    std::printf("%5s %8s | %11s %11s %6s | %9s %10s %9s | %9s %9s\n", "size", "sprites", "engine ms", "SDL2 ms",
                "ratio", "own ns/sp", "upload B/sp", "allocs/fr", "eng. MiB", "SDL2 MiB");
    for (int size : sizes) {
        for (int count : counts) {
            Row row{size, count, {}, {}};
            row.engine.cpuMs = row.engine.engineMs = row.baseline.cpuMs = 1e300;
            for (int rep = 0; rep < repeats; ++rep) {
                EngineResult e, b;
                if (!measureInChild("engine", size, count, e) || !measureInChild("baseline", size, count, b)) {
                    std::fprintf(stderr, "sprite_bench: a measurement at %d sprites of %dx%d failed\n", count, size,
                                 size);
                    return 1;
                }
                const double ownMs = std::min(row.engine.engineMs, e.engineMs);
                if (e.cpuMs < row.engine.cpuMs) row.engine = e;
                row.engine.engineMs = ownMs;
                if (b.cpuMs < row.baseline.cpuMs) row.baseline = b;
            }
            const Row& r = row;
            std::printf("%5d %8d | %11.3f %11.3f %6.2f | %9.1f %10.1f %9.2f | %9.1f %9.1f\n", r.size, r.count,
                        r.engine.cpuMs, r.baseline.cpuMs, r.engine.cpuMs / r.baseline.cpuMs,
                        r.engine.engineMs * 1e6 / r.count, r.engine.uploadedPerFrame / r.count,
                        r.engine.allocsPerFrame, r.engine.peakKiB / 1024.0, r.baseline.peakKiB / 1024.0);
            std::fflush(stdout);
            rows.push_back(row);
        }
    }
    // Memory per sprite: growth of the peak between the smallest and the
    // largest count of each size.
    for (int size : sizes) {
        const Row* lo = nullptr;
        const Row* hi = nullptr;
        for (const auto& r : rows) {
            if (r.size != size) continue;
            if (!lo || r.count < lo->count) lo = &r;
            if (!hi || r.count > hi->count) hi = &r;
        }
        if (!lo || !hi || lo->count == hi->count) continue;
        const double n = hi->count - lo->count;
        std::printf("memory per sprite at %dx%d: engine %.2f KiB, SDL2 %.2f KiB\n", size, size,
                    (hi->engine.peakKiB - lo->engine.peakKiB) / n, (hi->baseline.peakKiB - lo->baseline.peakKiB) / n);
    }
    std::ofstream csv("sprites.csv", std::ios::trunc);
    csv << "size,sprites,engine_cpu_ms,sdl2_cpu_ms,ratio,engine_own_ns_per_sprite,uploaded_bytes_per_sprite,"
           "allocations_per_frame,driver_allocations_per_frame,engine_peak_kib,sdl2_peak_kib\n";
    for (const auto& r : rows)
        csv << r.size << "," << r.count << "," << r.engine.cpuMs << "," << r.baseline.cpuMs << ","
            << r.engine.cpuMs / r.baseline.cpuMs << "," << r.engine.engineMs * 1e6 / r.count << ","
            << r.engine.uploadedPerFrame / r.count << "," << r.engine.allocsPerFrame << ","
            << r.engine.driverAllocsPerFrame << "," << r.engine.peakKiB << ","
            << r.baseline.peakKiB << "\n";
    if (!csv) {
        std::fprintf(stderr, "sprite_bench: cannot write sprites.csv\n");
        return 1;
    }
    return 0;
}

}  // namespace

LANG_DEFINE_CLASS(BouncingSprite, "bench.BouncingSprite", nullptr)

int main(int argc, char** argv) {
    // Mesa's software rasteriser draws on the calling thread, where its
    // time is counted (see sprite_scene.h). An explicit setting wins.
    setenv("LP_NUM_THREADS", "0", 0);
    std::vector<int> sizes{SCALE * TEXTURE_SIZE, 4};
    std::vector<int> counts{1000, 10000, 50000};
    int repeats = REPEATS;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--child" && i + 3 < argc) {
            const int size = std::atoi(argv[i + 2]), count = std::atoi(argv[i + 3]);
            if (size <= 0 || count <= 0 || count > MAX_COUNT) return 2;
            return runChild(argv[i + 1], size, count);
        }
        if (arg == "--sustained") return runSustained();
        std::vector<int>* list = arg == "--sizes" ? &sizes : arg == "--counts" ? &counts : nullptr;
        if (list && i + 1 < argc) {
            *list = parseList(argv[++i]);
            if (list->empty()) {
                std::fprintf(stderr, "sprite_bench: \"%s\" is not a list of numbers from 1 to %d\n", argv[i],
                             MAX_COUNT);
                return 2;
            }
            continue;
        }
        if (arg == "--repeat" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            repeats = std::atoi(argv[++i]);
            continue;
        }
        std::fprintf(stderr,
                     "usage: sprite_bench [--sizes 64,4] [--counts 1000,10000,50000] [--repeat N] | --sustained\n");
        return 2;
    }
    return runTable(sizes, counts, repeats);
}
