// Tilemap benchmark: a level of 196x208 tiles of 8x8 pixels with three tile
// layers, written in the editor's XML format in each tile-data encoding
// (CSV, base-64, base-64 with zlib), read from a file through the asset
// library, decoded into three tilemaps and drawn, the camera panning over
// the map, at the game's 240x135 (x4 in a 960x540 window).
//
// Load time: the map file read and parsed, its three layers decoded and
// loaded into three tilemaps (best of several runs, per encoding). Frame
// time, in tile mode through OpenGL in a real window: the cameras' update,
// lock, the three tilemaps' draw (a full screen of tiles each: a 31x18
// window), the batches rendered, and the window's frame; CPU time of the
// calling thread (Mesa's software rasteriser draws on it, LP_NUM_THREADS=0
// unless set otherwise), with the engine's part (everything before the
// stage is drawn) beside it. Blit mode (software, no window) is measured
// too, panning (every buffer repainted every frame) and still (buffers
// reused). Results also go to tilemap.csv.
//
// Fixed map, first frames excluded as warm-up, best of several runs. A
// debug build runs only a few frames.

#include "lang/Dynamic.h"
#include "lang/StaticInit.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/app/Window.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/PxStaticInit.h"
#include "pxl/addons/editors/tiled/TiledMap.h"
#include "pxl/addons/editors/tiled/TiledTileLayer.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"
#include "pxl/tile/PxTilemap.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int GAME_WIDTH = 240;
constexpr int GAME_HEIGHT = 135;
constexpr int SCALE = 4;
constexpr int MAP_WIDTH = 196;
constexpr int MAP_HEIGHT = 208;
constexpr int TILE = 8;
constexpr int LAYERS = 3;
constexpr double STEP = 1.0 / 60.0;

#ifdef NDEBUG
constexpr int LOAD_RUNS = 5;
constexpr int WARMUP_FRAMES = 5;
constexpr int MEASURED_FRAMES = 120;
constexpr int RUNS = 5;
#else
constexpr int LOAD_RUNS = 1;
constexpr int WARMUP_FRAMES = 1;
constexpr int MEASURED_FRAMES = 5;
constexpr int RUNS = 1;
#endif

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The cells of layer `layer`: a wall layer, a decoration layer with gaps and
// a sparse front layer, every gid 1 to 8 used.
std::vector<std::uint32_t> layerCells(int layer) {
    std::vector<std::uint32_t> cells;
    cells.reserve(MAP_WIDTH * MAP_HEIGHT);
    for (int y = 0; y < MAP_HEIGHT; ++y)
        for (int x = 0; x < MAP_WIDTH; ++x) {
            const int pattern = (x * 7 + y * 13 + layer * 5) % 17;
            if (layer == 0)
                cells.push_back(1 + static_cast<std::uint32_t>((x / 3 + y / 2) % 8));
            else if (layer == 1)
                cells.push_back(pattern < 8 ? 1 + static_cast<std::uint32_t>(pattern) : 0);
            else
                cells.push_back(pattern < 3 ? 1 + static_cast<std::uint32_t>(pattern + 5) : 0);
        }
    return cells;
}

std::string base64(const std::vector<unsigned char>& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned v = (bytes[i] << 16) | ((i + 1 < bytes.size() ? bytes[i + 1] : 0) << 8) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
    }
    return out;
}

// The level as the editor writes it, with its tile data in `encoding`
// ("csv", "base64" or "zlib").
std::string mapText(const std::string& encoding) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"" +
                       std::to_string(MAP_WIDTH) + "\" height=\"" + std::to_string(MAP_HEIGHT) +
                       "\" tilewidth=\"8\" tileheight=\"8\" infinite=\"0\">\n"
                       " <tileset firstgid=\"1\" name=\"bench\" tilewidth=\"8\" tileheight=\"8\">\n"
                       "  <image source=\"bench.png\" width=\"32\" height=\"16\"/>\n </tileset>\n";
    for (int layer = 0; layer < LAYERS; ++layer) {
        const auto cells = layerCells(layer);
        text += " <layer name=\"layer" + std::to_string(layer) + "\" width=\"" + std::to_string(MAP_WIDTH) +
                "\" height=\"" + std::to_string(MAP_HEIGHT) + "\">\n";
        if (encoding == "csv") {
            text += "  <data encoding=\"csv\">\n";
            for (int y = 0; y < MAP_HEIGHT; ++y) {
                for (int x = 0; x < MAP_WIDTH; ++x) {
                    text += std::to_string(cells[static_cast<std::size_t>(x + y * MAP_WIDTH)]);
                    if (x + 1 < MAP_WIDTH || y + 1 < MAP_HEIGHT) text += ",";
                }
                text += "\n";
            }
        } else {
            std::vector<unsigned char> bytes;
            for (std::uint32_t gid : cells)
                for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(gid >> shift));
            if (encoding == "zlib") {
                uLongf size = compressBound(static_cast<uLong>(bytes.size()));
                std::vector<unsigned char> packed(size);
                if (compress2(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9) != Z_OK)
                    throw std::runtime_error("zlib compress failed");
                packed.resize(size);
                bytes = std::move(packed);
                text += "  <data encoding=\"base64\" compression=\"zlib\">\n   ";
            } else {
                text += "  <data encoding=\"base64\">\n   ";
            }
            text += base64(bytes) + "\n  ";
        }
        text += "</data>\n </layer>\n";
    }
    return text + "</map>\n";
}

// An 8-tile sheet (32x16) drawn in code: flat colours with a light corner.
std::shared_ptr<PxGraphic> makeSheet() {
    auto bitmap = lang::make<platform::BitmapData>(32, 16, true, 0);
    const std::uint32_t colours[8] = {0xFFD04040u, 0xFF40B050u, 0xFF4060D0u, 0xFFE0C030u,
                                      0xFFA050C0u, 0xFF30B0B0u, 0xFF909090u, 0x80FFFFFFu};
    for (int tile = 0; tile < 8; ++tile)
        for (int y = 0; y < TILE; ++y)
            for (int x = 0; x < TILE; ++x)
                bitmap->setPixel32((tile % 4) * TILE + x, (tile / 4) * TILE + y,
                                   x < 2 && y < 2 ? 0xFFFFFFFFu : colours[tile]);
    auto graphic = PxGraphic::fromBitmapData(bitmap, false, std::string("bench-tiles"));
    graphic->persist = true;
    return graphic;
}

struct Loaded {
    std::vector<std::shared_ptr<PxTilemap>> maps;
};

// Reads the map of `assetId` and loads its layers into tilemaps.
Loaded load(const std::string& assetId, const std::shared_ptr<PxGraphic>& sheet) {
    Loaded out;
    auto map = lang::make<TiledMap>(assetId);
    for (int layer = 0; layer < LAYERS; ++layer) {
        auto tiles = std::dynamic_pointer_cast<TiledTileLayer>(map->getLayer("layer" + std::to_string(layer)));
        if (!tiles) throw std::runtime_error("layer missing");
        auto tilemap = lang::make<PxTilemap>();
        tilemap->loadMapFromArray(tiles->get_tileArray(), tiles->width, tiles->height, lang::Dynamic(sheet), TILE,
                                  TILE, std::nullopt, 1);
        out.maps.push_back(tilemap);
    }
    return out;
}

void destroy(Loaded& loaded) {
    for (auto& map : loaded.maps) map->destroy();
    loaded.maps.clear();
}

struct Timing {
    double cpuMs = 1e300;
    double engineMs = 1e300;
    double wallMs = 1e300;
};

// Frames of the three tilemaps with the camera panning (or still).
Timing measureFrames(Loaded& loaded, platform::Window* window, bool pan) {
    Timing best;
    auto& camera = PxG::camera;
    double scrollX = 0, scrollY = 0;
    auto frame = [&](double& engine) {
        const double start = threadCpuSeconds();
        if (pan) {
            // Diagonally across the map and back, a little over one pixel a frame.
            scrollX += 1.25;
            scrollY += 0.75;
            if (scrollX > MAP_WIDTH * TILE - GAME_WIDTH) scrollX = 0;
            if (scrollY > MAP_HEIGHT * TILE - GAME_HEIGHT) scrollY = 0;
            camera->scroll->set(scrollX, scrollY);
        }
        PxG::cameras->update(STEP);
        PxG::cameras->lock();
        for (auto& map : loaded.maps) map->draw();
        if (PxG::renderTile) PxG::cameras->render();
        PxG::cameras->unlock();
        engine += threadCpuSeconds() - start;
        if (window) window->renderFrame();
    };
    for (int run = 0; run < RUNS; ++run) {
        double engine = 0;
        for (int i = 0; i < WARMUP_FRAMES; ++i) frame(engine);
        engine = 0;
        const double cpuStart = threadCpuSeconds(), wallStart = wallSeconds();
        for (int i = 0; i < MEASURED_FRAMES; ++i) frame(engine);
        const double cpu = (threadCpuSeconds() - cpuStart) * 1000 / MEASURED_FRAMES;
        const double wall = (wallSeconds() - wallStart) * 1000 / MEASURED_FRAMES;
        if (cpu < best.cpuMs) best.engineMs = engine * 1000 / MEASURED_FRAMES;
        best.cpuMs = std::min(best.cpuMs, cpu);
        best.wallMs = std::min(best.wallMs, wall);
    }
    return best;
}

std::shared_ptr<platform::Window> openWindow() {
    platform::WindowAttributes attributes;
    attributes.title = "tilemap bench";
    attributes.width = GAME_WIDTH * SCALE;
    attributes.height = GAME_HEIGHT * SCALE;
    // OpenGL even when a software rasteriser draws it (Xvfb).
    attributes.context.type = "opengl";
    for (const char* driver : {"x11", "offscreen"}) {
        if (std::string(driver) == "x11" && !std::getenv("DISPLAY")) continue;
        setenv("SDL_VIDEODRIVER", driver, 1);
        try {
            auto window = lang::make<platform::Window>(attributes);
            if (window->hasGLContext()) return window;
            window->close();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tilemap_bench: %s: %s\n", driver, e.what());
        }
    }
    return nullptr;
}

void useRenderMode(bool tile) {
    PxG::renderTile = tile;
    PxG::renderBlit = !tile;
    PxObject::defaultPixelPerfectPosition = !tile;
    auto camera = lang::make<PxCamera>(0, 0, GAME_WIDTH, GAME_HEIGHT, 1);
    PxG::cameras->reset(camera);
}

}  // namespace

int main() {
    setenv("LP_NUM_THREADS", "0", 0);
    pxlRegisterStaticInit();
    lang::StaticInit::run();

    auto window = openWindow();
    if (!window) {
        std::fprintf(stderr, "tilemap_bench: no OpenGL context (set DISPLAY to an X server with GLX, e.g. Xvfb)\n");
        return 1;
    }
    PxG::width = GAME_WIDTH;
    PxG::height = GAME_HEIGHT;
    PxCamera::defaultZoom = 1;
    PxG::scaleMode->scale->set(SCALE, SCALE);
    auto sheet = makeSheet();

    // The three map files, one per encoding, listed in an asset library.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qb-tilemap-bench";
    std::filesystem::create_directories(folder);
    auto library = lang::make<platform::AssetLibrary>();
    const std::vector<std::string> encodings{"csv", "base64", "zlib"};
    for (const auto& encoding : encodings) {
        const auto path = folder / ("map-" + encoding + ".tmx");
        const std::string text = mapText(encoding);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        platform::AssetEntry entry;
        entry.id = "bench/" + encoding + ".tmx";
        entry.path = path.string();
        entry.type = platform::AssetType::TEXT;
        library->addEntry(entry);
        std::printf("map file, %s: %zu bytes\n", encoding.c_str(), text.size());
    }
    platform::Assets::registerLibrary("default", library);

    useRenderMode(true);
    std::ofstream csv("tilemap.csv", std::ios::trunc);
    csv << "measure,value\n";
    std::printf("load (read, parse, decode %d layers of %dx%d, build tilemaps), best of %d:\n", LAYERS, MAP_WIDTH,
                MAP_HEIGHT, LOAD_RUNS);
    for (const auto& encoding : encodings) {
        double best = 1e300;
        for (int run = 0; run < LOAD_RUNS; ++run) {
            const double start = wallSeconds();
            Loaded loaded = load("bench/" + encoding + ".tmx", sheet);
            best = std::min(best, (wallSeconds() - start) * 1000);
            destroy(loaded);
        }
        std::printf("  %-7s %8.2f ms\n", encoding.c_str(), best);
        csv << "load_ms_" << encoding << "," << best << "\n";
    }

    Loaded loaded = load("bench/zlib.tmx", sheet);
    window->stage()->addChild(PxG::camera->flashSprite);
    const Timing tile = measureFrames(loaded, window.get(), true);
    window->stage()->removeChild(PxG::camera->flashSprite);
    std::printf("tile mode, %d layers panning: %.3f ms CPU per frame (engine %.3f ms, wall clock %.3f ms)\n", LAYERS,
                tile.cpuMs, tile.engineMs, tile.wallMs);
    destroy(loaded);

    useRenderMode(false);
    loaded = load("bench/zlib.tmx", sheet);
    const Timing blitPanning = measureFrames(loaded, nullptr, true);
    const Timing blitStill = measureFrames(loaded, nullptr, false);
    std::printf("blit mode, engine only: %.3f ms CPU per frame panning (every buffer repainted), %.3f ms still\n",
                blitPanning.cpuMs, blitStill.cpuMs);
    destroy(loaded);

    csv << "tile_cpu_ms_per_frame," << tile.cpuMs << "\n"
        << "tile_engine_cpu_ms_per_frame," << tile.engineMs << "\n"
        << "tile_wall_ms_per_frame," << tile.wallMs << "\n"
        << "blit_cpu_ms_per_frame_panning," << blitPanning.cpuMs << "\n"
        << "blit_cpu_ms_per_frame_still," << blitStill.cpuMs << "\n";
    PxG::cameras->reset();
    platform::Assets::registerLibrary("default", nullptr);
    std::filesystem::remove_all(folder);
    if (!csv) {
        std::fprintf(stderr, "tilemap_bench: cannot write tilemap.csv\n");
        return 1;
    }
    return 0;
}
