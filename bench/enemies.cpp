// Enemy benchmark: 500 enemies of each kind (crawling enemies on a
// 196x208-tile wall grid, birds, hidden bombs, spawners, back-and-forth
// clouds, orbiters) and 200 shots in flight, updated as the play state
// updates them (the enemy tween manager and the global one first, then the
// enemies) at a fixed step of 1/60 s, then every enemy and every shot
// hit-tested against a player-sized box. No drawing, no sound: the figure
// is the CPU time of the calling thread per frame, with each kind's share
// beside it. Results also go to enemies.csv.
//
// Fixed seed (the grid, the places, the shots' headings), the first
// seconds excluded as warm-up, best of several runs. A debug build runs
// only a few frames.

#include "bench/BenchSupport.h"

#include "lang/StaticInit.h"
#include "pxl/PxG.h"
#include "pxl/PxStaticInit.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/group/PxGroup.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/GameStaticInit.h"
#include "source/actors/Bird.h"
#include "source/actors/Crawler.h"
#include "source/actors/Facer.h"
#include "source/actors/Orbiter.h"
#include "source/actors/Projectile.h"
#include "source/actors/Smoke.h"
#include "source/actors/Spawner.h"
#include "source/actors/Surprise.h"
#include "source/actors/WallGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int PER_KIND = 500;
constexpr int SHOTS = 200;

// The 12-frame 8 x 8 sheet every animated enemy shows.
std::shared_ptr<PxGraphic> sheet() { return PxGraphic::fromRectangle(96, 8, PxColor(0xFF808080u), false, "bench-sheet"); }

void animated(const std::shared_ptr<Mobile>& enemy) {
    enemy->loadGraphic(lang::Dynamic(sheet()), true, 8, 8);
}

struct Kind {
    const char* name;
    std::shared_ptr<PxGroup> group;
    double seconds = 0;
};

}  // namespace

int main() {
    pxlRegisterStaticInit();
    gameRegisterStaticInit();
    lang::StaticInit::run();

    std::mt19937 random(20260234);
    auto grid = bench::scatteredWallGrid(random);
    const std::vector<TilePoint> floors = bench::shuffledFloorTiles(*grid, random);
    if (floors.size() < static_cast<std::size_t>(PER_KIND)) {
        std::fprintf(stderr, "enemy_bench: only %zu floor tiles\n", floors.size());
        return 1;
    }
    std::uniform_real_distribution<double> anyX(0, bench::GRID_COLUMNS * 8.0), anyY(0, bench::GRID_ROWS * 8.0),
        heading(0, 360), interval(1, 3);

    auto enemyTweens = lang::make<PxTweenManager>();
    PxTween::globalManager = lang::make<PxTweenManager>();
    // The player: an 8 x 8 frame with a 6 x 6 hit box in the middle of the
    // level.
    auto player = lang::make<Mobile>(bench::GRID_COLUMNS * 4.0, bench::GRID_ROWS * 4.0);
    player->makeGraphic(8, 8);
    player->setHitBox();

    std::vector<Kind> kinds = {{"crawling enemies", lang::make<PxGroup>()}, {"birds", lang::make<PxGroup>()},
                               {"bombs", lang::make<PxGroup>()},           {"spawners", lang::make<PxGroup>()},
                               {"clouds", lang::make<PxGroup>()},          {"orbiters", lang::make<PxGroup>()},
                               {"shots", lang::make<PxGroup>()}};
    auto warnings = lang::make<PxGroup>();
    std::int64_t fired = 0;
    for (int i = 0; i < PER_KIND; ++i) {
        const TilePoint tile = floors[static_cast<std::size_t>(i)];
        auto facer = lang::make<Facer>(tile.x * 8.0, tile.y * 8.0, grid);
        animated(facer);
        facer->get_animation()->add("walk", {0, 1}, 8, true);
        facer->get_animation()->play(std::string("walk"));
        facer->setTurn(i % 2 ? 1 : -1, 0);
        facer->setHitBox();
        facer->TWEENS = enemyTweens;
        kinds[0].group->add(facer);

        // Half the birds watch the player from near by: they chase it.
        const double bx = i % 2 ? player->x + 40 * std::cos(i) : anyX(random);
        const double by = i % 2 ? player->y + 40 * std::sin(i) : anyY(random);
        auto bird = lang::make<Bird>(bx, by, player, 64);
        animated(bird);
        bird->get_animation()->add(Bird::MAIN, {0, 1, 2, 3}, 10, true);
        bird->get_animation()->add(Bird::REST, {3}, 2, true);
        bird->get_animation()->play(std::string(Bird::REST));
        bird->setHitBox();
        kinds[1].group->add(bird);

        const double sx = anyX(random), sy = anyY(random);
        auto warning = lang::make<PxSprite>(sx, sy);
        warnings->add(warning);
        auto bomb = lang::make<Surprise>(sx, sy, interval(random), 0, warning, nullptr, nullptr);
        animated(bomb);
        bomb->get_animation()->add(Surprise::IDLE, {0}, 1, false);
        bomb->get_animation()->add(Surprise::EXPLODE, {1, 2, 3, 4, 5, 6}, 10, false);
        bomb->set_solid(false);
        bomb->setHitBox();
        kinds[2].group->add(bomb);

        auto spawner = lang::make<Spawner>(anyX(random), anyY(random), interval(random),
                                           [&fired](std::int32_t) { ++fired; });
        animated(spawner);
        spawner->get_animation()->add(Spawner::READY, {2, 3, 4}, 2, false);
        spawner->get_animation()->add(Spawner::IDLE, {4}, 1, false);
        spawner->get_animation()->play(std::string(Spawner::IDLE));
        kinds[3].group->add(spawner);

        auto cloud = lang::make<Smoke>(anyX(random), anyY(random), 64, 1.5, 0);
        cloud->makeGraphic(8, 8);
        cloud->set_angle(heading(random));
        cloud->setHitBox();
        cloud->TWEENS = enemyTweens;
        kinds[4].group->add(cloud);

        auto orbiter = lang::make<Orbiter>(anyX(random), anyY(random), 90, 32, heading(random));
        orbiter->makeGraphic(8, 8);
        orbiter->setHitBox();
        kinds[5].group->add(orbiter);
    }
    // Shots within 100 px of the player: at 32 px a second none passes the
    // 1000 px limit in the whole run (about 27 s).
    for (int i = 0; i < SHOTS; ++i) {
        const double a = heading(random);
        auto shot = lang::make<Projectile>(player->x + 100 * std::cos(a), player->y + 100 * std::sin(a), player,
                                           nullptr);
        animated(shot);
        shot->get_animation()->add("main", {0, 1, 2, 3}, 6, true);
        shot->get_animation()->play(std::string("main"));
        const double flight = heading(random);
        shot->velocity.set(Crawler::cosDegrees(flight) * 32, Crawler::sinDegrees(flight) * 32);
        shot->setHitBox(6, 6);
        kinds[6].group->add(shot);
    }

    double tweenSeconds = 0, hitSeconds = 0;
    std::int64_t hits = 0;
    auto frame = [&] {
        double start = bench::threadCpuSeconds();
        enemyTweens->update(bench::ACTOR_STEP);
        PxTween::globalManager->update(bench::ACTOR_STEP);
        tweenSeconds += bench::threadCpuSeconds() - start;
        for (auto& kind : kinds) {
            start = bench::threadCpuSeconds();
            kind.group->update(bench::ACTOR_STEP);
            kind.seconds += bench::threadCpuSeconds() - start;
        }
        start = bench::threadCpuSeconds();
        for (auto& kind : kinds)
            for (const auto& member : *kind.group->members)
                if (member && member->exists && std::static_pointer_cast<Mobile>(member)->overlaps(player)) ++hits;
        hitSeconds += bench::threadCpuSeconds() - start;
    };
    for (int i = 0; i < bench::ACTOR_WARMUP_FRAMES; ++i) frame();

    double bestCpu = 1e300, bestTweens = 0, bestHits = 0;
    std::vector<double> bestKinds(kinds.size());
    for (int run = 0; run < bench::ACTOR_RUNS; ++run) {
        tweenSeconds = hitSeconds = 0;
        for (auto& kind : kinds) kind.seconds = 0;
        const double cpuStart = bench::threadCpuSeconds();
        for (int i = 0; i < bench::ACTOR_MEASURED_FRAMES; ++i) frame();
        const double cpu = (bench::threadCpuSeconds() - cpuStart) * 1000 / bench::ACTOR_MEASURED_FRAMES;
        if (cpu < bestCpu) {
            bestCpu = cpu;
            bestTweens = tweenSeconds * 1000 / bench::ACTOR_MEASURED_FRAMES;
            bestHits = hitSeconds * 1000 / bench::ACTOR_MEASURED_FRAMES;
            for (std::size_t k = 0; k < kinds.size(); ++k)
                bestKinds[k] = kinds[k].seconds * 1000 / bench::ACTOR_MEASURED_FRAMES;
        }
    }
    std::size_t alive = 0;
    for (const auto& member : *kinds[6].group->members)
        if (member && member->exists) ++alive;
    std::printf("enemies: %d of each of 6 kinds, %d shots (%zu still flying), %lld shots fired, %lld hits\n",
                PER_KIND, SHOTS, alive, static_cast<long long>(fired), static_cast<long long>(hits));
    std::printf("CPU time per frame: %.3f ms (tween managers %.3f ms, hit tests %.3f ms)\n", bestCpu, bestTweens,
                bestHits);
    for (std::size_t k = 0; k < kinds.size(); ++k)
        std::printf("  %-17s %.3f ms\n", kinds[k].name, bestKinds[k]);

    int result = 0;
    std::ofstream csv("enemies.csv", std::ios::trunc);
    csv << "measure,value\n"
        << "enemies_per_kind," << PER_KIND << "\n"
        << "shots," << SHOTS << "\n"
        << "cpu_ms_per_frame," << bestCpu << "\n"
        << "tween_managers_cpu_ms_per_frame," << bestTweens << "\n"
        << "hit_tests_cpu_ms_per_frame," << bestHits << "\n";
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        std::string name = kinds[k].name;
        std::replace(name.begin(), name.end(), ' ', '_');
        csv << name << "_cpu_ms_per_frame," << bestKinds[k] << "\n";
    }
    if (!csv) {
        std::fprintf(stderr, "enemy_bench: cannot write enemies.csv\n");
        result = 1;
    }
    // Running tweens hold their actors.
    enemyTweens->clear();
    PxTween::globalManager->clear();
    for (auto& kind : kinds) kind.group->destroy();
    warnings->destroy();
    player->destroy();
    return result;
}
