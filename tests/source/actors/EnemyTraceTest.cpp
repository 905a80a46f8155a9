// A golden trace of the enemies over 600 fixed steps of 1/60 s: a bird
// chasing a target that runs right to left beneath its perch and on out of
// range (so it dives, follows it round, then flies home), an orbiter, a
// back-and-forth cloud, a crawling enemy on a short floor, and a spawner
// shooting three shots every 1.5 s. One line per step, compared exactly
// with the committed tests/data/actors/enemies.txt (QB_UPDATE_GOLDEN=1
// rewrites it).

#include "tests/source/actors/ActorHarness.h"

#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimationController.h"
#include "source/actors/Crawler.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using actortest::ActorHarness;
using actortest::gridFromText;

namespace enemytrace {

constexpr int TRACE_FRAMES = 600;

std::string fixed(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v + 0.0);
    return text;
}

std::string animationOf(PxSprite& sprite) {
    const auto name = sprite.get_animation()->get_name();
    return name ? *name : "-";
}

std::vector<std::string> enemyTrace() {
    ActorHarness world;
    auto grid = gridFromText({
        "#.....#",
        "#######",
    });
    auto target = lang::make<PxSprite>(200, 100);
    target->makeGraphic(8, 8);
    target->velocity.set(-24, 0);
    world.scene->add(target);

    auto bird = world.bird(120, 60, target, 80);
    auto orbiter = world.orbiter(40, 40, 90, 32, 0);
    auto smoke = world.smoke(160, 20, 24, 0.75, 0.25, 90);
    auto facer = world.facer(1, 0, grid);
    std::vector<std::shared_ptr<Projectile>> shots;
    auto spawner = world.spawner(100, 120, 1.5, [&](std::int32_t i) {
        for (int k = 0; k < 3; ++k) shots.push_back(world.projectile(100, 120, target, 30 * (i % 2) + 120 * k));
    });

    std::vector<std::string> lines;
    for (int frame = 1; frame <= TRACE_FRAMES; ++frame) {
        world.step();
        std::ostringstream out;
        out << frame << " target=" << fixed(target->x) << " bird=" << fixed(bird->x) << "," << fixed(bird->y)
            << " th=" << fixed(bird->theta) << " " << animationOf(*bird) << " orbiter=" << fixed(orbiter->x) << ","
            << fixed(orbiter->y) << " smoke=" << fixed(smoke->x) << "," << fixed(smoke->y)
            << " facer=" << fixed(facer->x) << "," << fixed(facer->y) << " t" << facer->turn
            << " spawner=" << animationOf(*spawner) << " " << spawner->iterations << " shots=";
        for (const auto& shot : shots) out << fixed(shot->x) << "," << fixed(shot->y) << ";";
        lines.push_back(out.str());
    }
    return lines;
}

std::string tracePath() { return testsupport::dataPath("actors/enemies.txt"); }

}  // namespace enemytrace



TEST(EnemyTrace, FixedStepsGiveTheCommittedTrace) {
    const auto lines = enemytrace::enemyTrace();
    if (const char* update = std::getenv("QB_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream out(enemytrace::tracePath(), std::ios::trunc);
        for (const auto& line : lines) out << line << "\n";
        ASSERT_TRUE(out.good()) << "cannot write " << enemytrace::tracePath();
        std::printf("wrote %s\n", enemytrace::tracePath().c_str());
    }
    std::ifstream in(enemytrace::tracePath());
    ASSERT_TRUE(in.good()) << "no trace " << enemytrace::tracePath() << " (QB_UPDATE_GOLDEN=1 writes it)";
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], expected[i]) << "frame " << i + 1;
}
