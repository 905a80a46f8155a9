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

constexpr int CRAWLERS = 2000;

}  // namespace

int main() {
    pxlRegisterStaticInit();
    gameRegisterStaticInit();
    lang::StaticInit::run();

    std::mt19937 random(20260233);
    auto grid = bench::scatteredWallGrid(random);
    const std::vector<TilePoint> floors = bench::shuffledFloorTiles(*grid, random);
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
        tweens->update(bench::ACTOR_STEP);
        tweenSeconds += bench::threadCpuSeconds() - start;
        crawlers->update(bench::ACTOR_STEP);
    };
    for (int i = 0; i < bench::ACTOR_WARMUP_FRAMES; ++i) frame();

    double bestCpu = 1e300, bestTweens = 1e300;
    std::size_t tweensAlive = 0;
    for (int run = 0; run < bench::ACTOR_RUNS; ++run) {
        tweenSeconds = 0;
        const double cpuStart = bench::threadCpuSeconds();
        for (int i = 0; i < bench::ACTOR_MEASURED_FRAMES; ++i) frame();
        const double cpu = (bench::threadCpuSeconds() - cpuStart) * 1000 / bench::ACTOR_MEASURED_FRAMES;
        if (cpu < bestCpu) bestTweens = tweenSeconds * 1000 / bench::ACTOR_MEASURED_FRAMES;
        bestCpu = std::min(bestCpu, cpu);
        tweensAlive = tweens->_tweens->size();
    }
    std::printf("crawlers: %d on a %dx%d grid, %zu tweens running\n", CRAWLERS, bench::GRID_COLUMNS, bench::GRID_ROWS,
                tweensAlive);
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
