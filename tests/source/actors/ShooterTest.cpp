// Shooters and shots: the spawner's clock (the "ready" warning before each
// shot, one shot per update, the remainder kept, the head start), and the
// shot's distance limit, which destroys it and its halo during its group's
// walk.

#include "tests/source/actors/ActorHarness.h"

#include "platform/app/Log.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/group/PxTypedGroup.h"
#include "source/actors/Projectile.h"
#include "source/actors/Spawner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using actortest::ActorHarness;

namespace {

// What a spawner did over a run of equal updates.
struct Clock {
    std::vector<double> readyStarts;  // when "ready" was (re)started
    std::vector<double> shots;        // when the callback ran
    std::vector<std::int32_t> counts;  // what it was given
};

bool showsReady(Spawner& s) {
    const auto name = s.get_animation()->get_name();
    return name && *name == Spawner::READY;
}

Clock run(ActorHarness& world, double interval, double step, double until, double wait = 0) {
    Clock clock;
    double now = 0;
    auto spawner = world.spawner(16, 24, interval, [&](std::int32_t i) {
        clock.shots.push_back(now);
        clock.counts.push_back(i);
    });
    spawner->time = wait;
    // "ready" is only ever played (forced) when another animation is
    // current, so every start is a change to it.
    bool wasReady = false;
    while (now < until - 1e-9) {
        now += step;
        world.advance(step);
        const bool ready = showsReady(*spawner);
        if (ready && !wasReady) clock.readyStarts.push_back(now);
        wasReady = ready;
    }
    return clock;
}

}  // namespace

// The warning and the shots over 6.5 s of 0.25 s updates, as the play state
// builds spawners ("ready" defined from an interval of 1 up).
TEST(Spawner, WarnsBeforeEachShotAndKeepsTheRemainder) {
    struct Case {
        const char* label;
        double interval;
        double ready;
        std::vector<double> readyStarts;
        std::vector<double> shots;
    } cases[] = {
        {"3: ready 1 s after each shot, shot 2 s later", 3, 1, {1, 4}, {3, 6}},
        {"2: ready at once after each shot", 2, 0, {0.25, 2.25, 4.25, 6.25}, {2, 4, 6}},
        {"1: ready at once after each shot", 1, 0, {0.25, 1.25, 2.25, 3.25, 4.25, 5.25, 6.25}, {1, 2, 3, 4, 5, 6}},
        {"1.5: a warning of 1 s", 1.5, 0.5, {0.5, 2, 3.5, 5, 6.5}, {1.5, 3, 4.5, 6}},
        {"0.5: no ready animation", 0.5, 0, {}, {0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        const auto clock = run(world, c.interval, 0.25, 6.5);
        EXPECT_EQ(clock.readyStarts, c.readyStarts);
        EXPECT_EQ(clock.shots, c.shots);
        std::vector<std::int32_t> counts;
        for (std::size_t i = 0; i < c.shots.size(); ++i) counts.push_back(static_cast<std::int32_t>(i));
        EXPECT_EQ(clock.counts, counts) << "each shot is given the shots before it";
        auto probe = lang::make<Spawner>(0, 0, c.interval, nullptr);
        EXPECT_EQ(probe->ready, c.ready);
    }
}

// Interval 3 with the play state's frames: "ready" (0-4 at 2 a second)
// runs from its first frame 1 s after the start, has reached frame 3 when
// the shot comes 2 s later, and the shot puts back "idle" (frame 4).
TEST(Spawner, ReadyRestartsFromItsFirstFrame) {
    ActorHarness world;
    int shots = 0;
    auto spawner = world.spawner(0, 0, 3, [&](std::int32_t) { ++shots; });
    world.advance(0.75);
    EXPECT_FALSE(showsReady(*spawner));
    world.advance(0.25);
    ASSERT_TRUE(showsReady(*spawner));
    EXPECT_EQ(spawner->get_animation()->frameIndex, 0);
    for (int i = 0; i < 7; ++i) world.advance(0.25);
    EXPECT_EQ(shots, 0);
    EXPECT_EQ(spawner->get_animation()->frameIndex, 3);
    world.advance(0.25);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(spawner->get_animation()->frameIndex, 4);
    EXPECT_EQ(*spawner->get_animation()->get_name(), Spawner::IDLE);
}

// A long frame fires one shot; the surplus fires one more per update while
// it lasts, so no shot is lost and none drifts.
TEST(Spawner, ALongFrameFiresOneShotPerUpdate) {
    ActorHarness world;
    std::vector<std::int32_t> shots;
    auto spawner = world.spawner(0, 0, 1, [&](std::int32_t i) { shots.push_back(i); });
    world.advance(3.5);
    EXPECT_EQ(shots, (std::vector<std::int32_t>{0}));
    EXPECT_DOUBLE_EQ(spawner->time, 2.5);
    world.advance(0.01);
    EXPECT_EQ(shots.size(), 2u);
    world.advance(0.01);
    EXPECT_EQ(shots.size(), 3u);
    world.advance(0.01);
    EXPECT_EQ(shots.size(), 3u) << "0.53 s left";
    EXPECT_NEAR(spawner->time, 0.53, 1e-9);
    EXPECT_EQ(spawner->iterations, 3);
}

// `time` set after construction is a head start on the first shot only.
TEST(Spawner, WaitIsAHeadStart) {
    ActorHarness world;
    const auto clock = run(world, 3, 0.25, 7, 1);
    EXPECT_EQ(clock.shots, (std::vector<double>{2, 5}));
    EXPECT_EQ(clock.readyStarts, (std::vector<double>{0.25, 3, 6}));
}

// Below 1 s one trace line at construction names the spawner's place; an
// interval that is not a number writes it too and never fires, and so
// does one under a frame (else it would fire on every update).
TEST(Spawner, ShortOrMissingIntervalsWriteOneTraceLine) {
    struct Case {
        const char* label;
        double interval;
        int lines;
        bool fires;
    } cases[] = {
        {"0.5", 0.5, 1, true},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 1, false},
        {"1", 1, 0, true},
        {"0", 0, 1, false},
        {"-1", -1, 1, false},
        {"minus infinity", -std::numeric_limits<double>::infinity(), 1, false},
        {"0.001", 0.001, 1, false},
        {"just under a frame", Spawner::MIN_INTERVAL * 0.999, 1, false},
        {"one frame", Spawner::MIN_INTERVAL, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        std::vector<std::string> lines;
        platform::Log::setSink([&](const std::string& line) { lines.push_back(line); });
        int shots = 0;
        auto spawner = world.spawner(16, 24.5, c.interval, [&](std::int32_t) { ++shots; });
        for (int i = 0; i < 180; ++i) world.step();
        platform::Log::setSink(nullptr);
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        if (c.lines) EXPECT_NE(lines[0].find("projectile spawner with interval < 1,16,24.5"), std::string::npos) << lines[0];
        EXPECT_EQ(shots > 0, c.fires);
        EXPECT_EQ(spawner->ready, 0);
    }
}

// The callback may destroy the spawner that calls it.
TEST(Spawner, ACallbackMayDestroyItsSpawner) {
    ActorHarness world;
    std::weak_ptr<Spawner> weak;
    int shots = 0;
    auto spawner = world.spawner(0, 0, 1, [&](std::int32_t) {
        ++shots;
        if (auto s = weak.lock()) {
            world.actors->remove(s);
            s->destroy();
        }
    });
    weak = spawner;
    spawner.reset();
    world.advance(1);
    world.advance(1);
    EXPECT_EQ(shots, 1);
}

// The distance from the shot's centre to the target's, truncated: 1000.9
// px stays, 1001 px destroys the shot and its halo.
TEST(Projectile, DestroysItselfPastOneThousandPixels) {
    struct Case {
        const char* label;
        double dx, dy;
        bool kept;
    } cases[] = {
        {"1000.9 px right", 1000.9, 0, true},
        {"1001 px right", 1001, 0, false},
        {"1001 px left", -1001, 0, false},
        {"600, 800.7: 1000.5 px", 600, 800.7, true},
        {"600, 801: 1000.8 px", 600, 801, true},
        {"601, 801: 1001.4 px", 601, 801, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto target = world.dummy(20, 30);
        auto shot = world.projectile(20 + c.dx, 30 + c.dy, target, 0);
        shot->velocity.set(0, 0);
        auto halo = lang::make<PxSprite>(0, 0);
        shot->halo = halo;
        world.step();
        EXPECT_EQ(shot->exists, c.kept);
        EXPECT_EQ(halo->exists, c.kept);
        if (!c.kept) {
            EXPECT_EQ(shot->target, nullptr) << "it lets go of the player";
            world.steps(2);
        }
    }
}

// Shots flying out of range on the same update, every other member of the
// group: each destroys itself during the walk and the walk goes on.
TEST(Projectile, ManyDestroyThemselvesInOneWalk) {
    ActorHarness world;
    auto target = world.dummy(0, 0);
    std::vector<std::shared_ptr<Projectile>> shots;
    for (int i = 0; i < 10; ++i) {
        auto shot = world.projectile(i % 2 ? 1000.5 : 100, 0, target, 0);
        shot->velocity.set(i % 2 ? 60 : 0, 0);
        shots.push_back(shot);
    }
    world.step();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shots[static_cast<std::size_t>(i)]->exists, i % 2 == 0);
        EXPECT_NEAR(shots[static_cast<std::size_t>(i)]->x, i % 2 ? 1001.5 : 100, 1e-9) << "each moved once";
    }
    world.steps(3);
}

// A shot flies at the velocity it was given, through anything; without a
// target it has no limit.
TEST(Projectile, FliesAtItsVelocity) {
    ActorHarness world;
    auto target = world.dummy(0, 0);
    auto shot = world.projectile(40, 40, target, 90);
    auto stray = world.projectile(2000, 40, nullptr, 180);
    world.steps(60);
    EXPECT_NEAR(shot->x, 40, 1e-9);
    EXPECT_NEAR(shot->y, 72, 1e-6);
    EXPECT_TRUE(stray->exists);
    EXPECT_NEAR(stray->x, 1968, 1e-6);
}
