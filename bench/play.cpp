// Play-state benchmark: the play state on a full-size level (196x208 tiles,
// the size of the game's level: 78 regions of 32x16 tiles, each walled
// round with pillars inside), with the released player crawling round its
// start region. Three figures, each the CPU time of the calling thread:
//   - the set-up (reading the level, building every region's tilemap,
//     entering the start region), once;
//   - entering a region (its objects, background and ten seconds of its
//     shooters), averaged over every region;
//   - a frame of play (the state's update at 1/60 s, no drawing), beside
//     the baseline of the same player crawling alone (its tween manager and
//     its update, as the actor benchmark runs crawlers).
// Headless (no window, the emulated sound output), fixed seed, warm-up
// frames excluded, best of several runs. Assets are the play-state tests'
// placeholders (tests/data/play/manifest.json). Results also go to play.csv.

#include "bench/BenchSupport.h"

#include "lang/StaticInit.h"
#include "platform/app/Clock.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/audio/SoundMixer.h"
#include "platform/display/Stage.h"
#include "platform/storage/Storage.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxStaticInit.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/GameStaticInit.h"
#include "source/actors/Boundary.h"
#include "source/actors/Player.h"
#include "source/actors/WallGrid.h"
#include "source/play/PlayState.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int COLUMNS = 196;
constexpr int ROWS = 208;
constexpr int ROOM_W = 32;
constexpr int ROOM_H = 16;
constexpr double STEP = 1.0 / 60.0;

#ifdef NDEBUG
constexpr int WARMUP_FRAMES = 120;
constexpr int MEASURED_FRAMES = 600;
constexpr int RUNS = 5;
#else
constexpr int WARMUP_FRAMES = 10;
constexpr int MEASURED_FRAMES = 10;
constexpr int RUNS = 1;
#endif

class BenchPlayState : public PlayState {
    LANG_CLASS(BenchPlayState, PlayState)
protected:
    void init() { Super::init(lang::Dynamic()); }
};

// Room walls and pillars; the start room (0, 0) keeps a clear floor.
std::vector<int> makeWalls(std::mt19937& random) {
    std::vector<int> cells(static_cast<std::size_t>(COLUMNS) * ROWS, 0);
    auto set = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < COLUMNS && y < ROWS) cells[static_cast<std::size_t>(y) * COLUMNS + x] = 1;
    };
    for (int x = 0; x < COLUMNS; ++x)
        for (int y = 0; y < ROWS; ++y)
            if (x % ROOM_W == 0 || y % ROOM_H == 0 || x == COLUMNS - 1 || y == ROWS - 1) set(x, y);
    std::uniform_int_distribution<int> column(2, COLUMNS - 4), row(2, ROWS - 4), size(1, 3);
    for (int i = 0; i < 900; ++i) {
        const int x0 = column(random), y0 = row(random);
        if (x0 < ROOM_W && y0 < ROOM_H) continue;
        for (int x = x0; x < x0 + size(random); ++x)
            for (int y = y0; y < y0 + size(random); ++y) set(x, y);
    }
    return cells;
}

std::string csvOf(const std::vector<int>& cells) {
    std::ostringstream out;
    for (std::size_t i = 0; i < cells.size(); ++i) out << (i ? "," : "") << cells[i];
    return out.str();
}

std::string level(const std::vector<int>& cells) {
    const std::string data = csvOf(cells);
    std::ostringstream out;
    out << "<?xml version=\"1.0\"?>\n<map width=\"" << COLUMNS << "\" height=\"" << ROWS
        << "\" tilewidth=\"8\" tileheight=\"8\"><properties><property name=\"player_x\" value=\"6\"/>"
        << "<property name=\"player_y\" value=\"15\"/></properties>"
        << "<tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"2\" columns=\"2\">"
        << "<image source=\"tileset.png\" width=\"16\" height=\"8\"/></tileset>";
    for (const char* name : {"WALLS", "Breakable"})
        out << "<layer name=\"" << name << "\" width=\"" << COLUMNS << "\" height=\"" << ROWS
            << "\"><data encoding=\"csv\">" << data << "</data></layer>";
    out << "<objectgroup name=\"Boundaries\">";
    const char* zones[] = {"caves", "dungeon", "courtyard"};
    int id = 1;
    for (int y = 0; y + ROOM_H <= ROWS; y += ROOM_H)
        for (int x = 0; x + ROOM_W <= COLUMNS; x += ROOM_W)
            out << "<object id=\"" << id++ << "\" name=\"" << zones[(x / ROOM_W + y / ROOM_H) % 3] << "\" x=\""
                << x * 8 << "\" y=\"" << y * 8 << "\" width=\"" << ROOM_W * 8 << "\" height=\"" << ROOM_H * 8
                << "\"/>";
    out << "</objectgroup></map>\n";
    return out.str();
}

}  // namespace

LANG_DEFINE_CLASS(BenchPlayState, "bench.BenchPlayState", nullptr)

int main() {
    pxlRegisterStaticInit();
    gameRegisterStaticInit();
    lang::StaticInit::run();

    const std::filesystem::path work = std::filesystem::temp_directory_path() / "qb-play-bench";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    std::mt19937 random(20260235);
    {
        std::ofstream out(work / "level.tmx");
        out << level(makeWalls(random));
    }
    platform::Storage::setRoot((work / "saves").string());
    platform::SoundMixer::setOutput(platform::SoundMixer::Output::EMULATED);
    const std::string manifest = std::string(QB_SOURCE_DIR) + "/tests/data/play/manifest.json";
    auto library = platform::AssetLibrary::fromManifest(platform::AssetManifest::fromFile(manifest), manifest);
    platform::AssetEntry map;
    map.id = PlayState::MAP;
    map.path = (work / "level.tmx").string();
    map.type = platform::AssetType::TEXT;
    library->addEntry(map);
    platform::Assets::registerLibrary("default", library);

    std::int32_t now = 1000;
    platform::Clock::setSource([&] { return now; });
    auto stage = lang::make<platform::Stage>(240, 135);
    auto game = lang::make<PxGame>(240, 135, nullptr, 1.0, 60, 60, true);
    stage->addChild(game);

    // Set-up: the state's create, through the game's state switch.
    auto state = lang::make<BenchPlayState>();
    game->_requestedState = state;
    const double setupStart = bench::threadCpuSeconds();
    now += 17;
    stage->broadcastEnterFrame();
    const double setupMs = (bench::threadCpuSeconds() - setupStart) * 1000;
    if (game->_state != state) {
        std::fprintf(stderr, "play_bench: the play state did not start\n");
        return 1;
    }

    // Entering each region, then back to the start.
    std::vector<std::shared_ptr<Boundary>> regions;
    for (const auto& member : *state->boundaries->members)
        if (auto region = std::dynamic_pointer_cast<Boundary>(member)) regions.push_back(region);
    const double entryStart = bench::threadCpuSeconds();
    for (const auto& region : regions) state->loadBoundaryRegion(region, true);
    const double entryMs = (bench::threadCpuSeconds() - entryStart) * 1000 / static_cast<double>(regions.size());
    state->loadBoundaryRegion(regions.front(), true);

    // The opening fall of a new game (world rules) would put the player on
    // the start tile; here it is put there directly, on the room's floor.
    state->player->setPosition(6 * 8.0, (ROOM_H - 1) * 8.0);
    state->player->setTurn(1, 0);
    state->endIntro();
    auto frame = [&] { state->update(STEP); };
    for (int i = 0; i < WARMUP_FRAMES; ++i) frame();
    double best = 1e300;
    for (int run = 0; run < RUNS; ++run) {
        const double start = bench::threadCpuSeconds();
        for (int i = 0; i < MEASURED_FRAMES; ++i) frame();
        best = std::min(best, (bench::threadCpuSeconds() - start) * 1000 / MEASURED_FRAMES);
    }
    const std::string where = state->level;
    const double walkedX = state->player->x, walkedY = state->player->y;

    // Baseline: the same player crawling alone on the same grid.
    auto tweens = lang::make<PxTweenManager>();
    auto alone = lang::make<Player>(6 * 8.0, (ROOM_H - 1) * 8.0, std::make_shared<WallGrid>(*state->solids), "small.png");
    alone->TWEENS = tweens;
    alone->set_allowCollisions(PxObject::ANY);
    auto baselineFrame = [&] {
        tweens->update(STEP);
        alone->update(STEP);
    };
    for (int i = 0; i < WARMUP_FRAMES; ++i) baselineFrame();
    double baseline = 1e300;
    for (int run = 0; run < RUNS; ++run) {
        const double start = bench::threadCpuSeconds();
        for (int i = 0; i < MEASURED_FRAMES; ++i) baselineFrame();
        baseline = std::min(baseline, (bench::threadCpuSeconds() - start) * 1000 / MEASURED_FRAMES);
    }

    std::printf("level: %dx%d tiles, %zu regions; the player ended at (%.0f, %.0f) in %s\n", COLUMNS, ROWS,
                regions.size(), walkedX, walkedY, where.c_str());
    std::printf("set-up: %.2f ms; entering a region: %.3f ms on average\n", setupMs, entryMs);
    std::printf("CPU time per frame of play: %.4f ms (baseline, the player crawling alone: %.4f ms)\n", best,
                baseline);

    int result = 0;
    std::ofstream csv("play.csv", std::ios::trunc);
    csv << "measure,value\n"
        << "setup_ms," << setupMs << "\n"
        << "region_entry_ms," << entryMs << "\n"
        << "cpu_ms_per_frame," << best << "\n"
        << "baseline_cpu_ms_per_frame," << baseline << "\n";
    if (!csv) {
        std::fprintf(stderr, "play_bench: cannot write play.csv\n");
        result = 1;
    }
    tweens->clear();
    alone->destroy();
    game->_state = nullptr;
    state->destroy();
    platform::Assets::registerLibrary("default", nullptr);
    std::filesystem::remove_all(work);
    return result;
}
