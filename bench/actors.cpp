// Actor benchmark: 2,000 crawlers walking the walls of a 196x208-tile wall
// grid (the size of the game's level), each stepping every quarter second
// by its own motion and rotation tweens on one tween manager, updated as
// the play state updates them: the manager first, then the crawlers, at a
// fixed step of 1/60 s. No drawing: the figure is the CPU time of the
// calling thread per frame for the crawling itself, with the tween
// manager's share beside it. Results also go to actors.csv.
//
// Fixed seed (the grid's rooms and the crawlers' places), the first
// seconds excluded as warm-up so that every crawler is in its cycle of
// steps, best of several runs. A debug build runs only a few frames.

#include "bench/BenchSupport.h"

#include "lang/StaticInit.h"
#include "pxl/PxStaticInit.h"
#include "pxl/group/PxGroup.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/GameStaticInit.h"
#include "source/actors/Crawler.h"
#include "source/actors/WallGrid.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int COLUMNS = 196;
constexpr int ROWS = 208;
constexpr int CRAWLERS = 2000;
constexpr double STEP = 1.0 / 60.0;

#ifdef NDEBUG
constexpr int WARMUP_FRAMES = 120;
constexpr int MEASURED_FRAMES = 300;
constexpr int RUNS = 5;
#else
constexpr int WARMUP_FRAMES = 20;
constexpr int MEASURED_FRAMES = 5;
constexpr int RUNS = 1;
#endif

// A solid border, and inside it rectangles of wall scattered at random
// over open space: islands and pillars of every size to crawl round.
std::shared_ptr<WallGrid> makeGrid(std::mt19937& random) {
    auto grid = std::make_shared<WallGrid>(COLUMNS, ROWS, 0);
    for (int x = 0; x < COLUMNS; ++x)
        for (int y = 0; y < ROWS; ++y)
            if (x == 0 || y == 0 || x == COLUMNS - 1 || y == ROWS - 1) grid->set(x, y, WallGrid::WALL);
    std::uniform_int_distribution<int> column(2, COLUMNS - 12), row(2, ROWS - 12), size(1, 9);
    for (int i = 0; i < 700; ++i) {
        const int x0 = column(random), y0 = row(random), w = size(random), h = size(random);
        for (int x = x0; x < x0 + w; ++x)
            for (int y = y0; y < y0 + h; ++y) grid->set(x, y, WallGrid::WALL);
    }
    return grid;
}

}  // namespace

int main() {
    pxlRegisterStaticInit();
    gameRegisterStaticInit();
    lang::StaticInit::run();

    std::mt19937 random(20260233);
    auto grid = makeGrid(random);
    // Every empty tile with a wall below it is a place on a floor.
    std::vector<TilePoint> floors;
    for (int x = 1; x < COLUMNS - 1; ++x)
        for (int y = 1; y < ROWS - 1; ++y)
            if (!grid->isWall(x, y) && grid->isWall(x, y + 1)) floors.push_back({x, y});
    std::shuffle(floors.begin(), floors.end(), random);
    if (floors.size() < static_cast<std::size_t>(CRAWLERS)) {
        std::fprintf(stderr, "actor_bench: only %zu floor tiles\n", floors.size());
        return 1;
    }

    auto tweens = lang::make<PxTweenManager>();
    auto crawlers = lang::make<PxGroup>();
    for (int i = 0; i < CRAWLERS; ++i) {
        const TilePoint tile = floors[static_cast<std::size_t>(i)];
        auto crawler = lang::make<Crawler>(tile.x * 8.0, tile.y * 8.0, grid);
        crawler->setTurn(i % 2 == 0 ? 1 : -1, 0);
        crawler->TWEENS = tweens;
        crawlers->add(crawler);
    }

    double tweenSeconds = 0;
    auto frame = [&] {
        const double start = bench::threadCpuSeconds();
        tweens->update(STEP);
        tweenSeconds += bench::threadCpuSeconds() - start;
        crawlers->update(STEP);
    };
    for (int i = 0; i < WARMUP_FRAMES; ++i) frame();

    double bestCpu = 1e300, bestTweens = 1e300;
    std::size_t tweensAlive = 0;
    for (int run = 0; run < RUNS; ++run) {
        tweenSeconds = 0;
        const double cpuStart = bench::threadCpuSeconds();
        for (int i = 0; i < MEASURED_FRAMES; ++i) frame();
        const double cpu = (bench::threadCpuSeconds() - cpuStart) * 1000 / MEASURED_FRAMES;
        if (cpu < bestCpu) bestTweens = tweenSeconds * 1000 / MEASURED_FRAMES;
        bestCpu = std::min(bestCpu, cpu);
        tweensAlive = tweens->_tweens->size();
    }
    std::printf("crawlers: %d on a %dx%d grid, %zu tweens running\n", CRAWLERS, COLUMNS, ROWS, tweensAlive);
    std::printf("CPU time per frame at %d crawlers: %.3f ms (tween manager %.3f ms, crawlers %.3f ms)\n", CRAWLERS,
                bestCpu, bestTweens, bestCpu - bestTweens);

    int result = 0;
    std::ofstream csv("actors.csv", std::ios::trunc);
    csv << "measure,value\n"
        << "crawlers," << CRAWLERS << "\n"
        << "tweens_running," << tweensAlive << "\n"
        << "cpu_ms_per_frame_at_" << CRAWLERS << "," << bestCpu << "\n"
        << "tween_manager_cpu_ms_per_frame_at_" << CRAWLERS << "," << bestTweens << "\n";
    if (!csv) {
        std::fprintf(stderr, "actor_bench: cannot write actors.csv\n");
        result = 1;
    }
    // Running tweens hold their crawlers.
    tweens->clear();
    crawlers->destroy();
    return result;
}
