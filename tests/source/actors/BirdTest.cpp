// The bird: it watches from its perch, chases with a heading that turns
// half-way to the direct one (the short way round, so a target passing
// beneath does not turn it back up), calls once on leaving the perch, flies
// home and snaps onto its perch.

#include "tests/source/actors/ActorHarness.h"

#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimationController.h"
#include "source/actors/Bird.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using actortest::ActorHarness;
using actortest::ActorTest;

namespace {

// An 8 x 8 target whose midpoint is (x + 4, y + 4).
std::shared_ptr<PxSprite> target(ActorHarness& world, double x, double y) {
    auto t = lang::make<PxSprite>(x, y);
    t->makeGraphic(8, 8);
    world.scene->add(t);
    return t;
}

std::string animationOf(Bird& bird) {
    const auto name = bird.get_animation()->get_name();
    return name ? *name : "";
}

}  // namespace

// The range is measured from the perch's centre to the target's midpoint
// and must be strictly greater than the distance.
TEST(Bird, ChasesOnlyATargetStrictlyInRange) {
    struct Case {
        const char* label;
        double tx, ty;  // target's top-left
        std::int32_t range;
        bool chases;
    } cases[] = {
        {"exactly at range, right", 130, 50, 30, false},
        {"half a pixel inside", 129.5, 50, 30, true},
        {"exactly at range, 12 right and 16 down", 112, 66, 20, false},
        {"inside, 12 right and 15.9 down", 112, 65.9, 20, true},
        {"range 0, target on the perch", 100, 50, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto t = target(world, c.tx, c.ty);
        auto bird = world.bird(100, 50, t, c.range);
        world.step();
        EXPECT_EQ(world.playing(Bird::ALERT_SOUND) > 0, c.chases) << "the alarm";
        world.steps(29);
        EXPECT_EQ(animationOf(*bird), c.chases ? Bird::MAIN : Bird::REST);
        EXPECT_EQ(bird->velocity.x() != 0 || bird->velocity.y() != 0, c.chases);
        EXPECT_EQ(bird->x != 100 || bird->y != 50, c.chases);
    }
}

// The heading turns half-way to the direct one on every update: a target
// straight to the right gives 0 at once; one straight below gives 45, 67.5,
// 78.75, approaching 90. The velocity follows at `speed`.
TEST(Bird, HeadingTurnsHalfWayEachUpdate) {
    struct Case {
        const char* label;
        double tx, ty;
        std::vector<double> headings;
    } cases[] = {
        {"right", 140, 50, {0, 0, 0}},
        {"below", 100, 90, {45, 67.5, 78.75}},
        {"left: half a turn, the clockwise quarter", 60, 50, {90, 135, 157.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto t = target(world, c.tx, c.ty);
        auto bird = world.bird(100, 50, t, 100);
        bird->speed = 12;
        for (double heading : c.headings) {
            world.advance(0);  // no motion: the direction stays exact
            EXPECT_DOUBLE_EQ(bird->theta, heading);
            EXPECT_NEAR(bird->velocity.x(), 12 * std::cos(heading * M_PI / 180), 1e-9);
            EXPECT_NEAR(bird->velocity.y(), 12 * std::sin(heading * M_PI / 180), 1e-9);
        }
    }
}

// The point angle wraps straight below (from 180 to -180): the turn is
// taken the short way round, never the long way; half a turn apart it is a
// clockwise quarter. (The engine's point angle is piecewise, not the arc
// tangent: 1 px beside 40 px below is 177.80 degrees, or -177.80.)
TEST(Bird, TurnsTheShortWayRound) {
    struct Case {
        const char* label;
        double theta;
        double px, py;  // the point; the bird is at (100, 50)
        double expected;
    } cases[] = {
        {"diving, point below and right: the mean", 80, 101, 90, 83.90243902439025},
        {"diving, point below and left: not turned up", 90, 99, 90, 91.09756097560975},
        {"heading up-left, point straight below", -120, 100, 90, -195},
        {"heading left, point straight right", 180, 140, 50, 270},
        {"one lap on, point right", 450, 140, 50, 405},
        {"a lap back, heading up, point straight below", -450, 100, 90, -360},
        {"heading down-left, point up-right: a quarter clockwise", 135, 140, 10, 225},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto t = target(world, 0, 0);
        auto bird = world.bird(100, 50, t, 0);
        bird->speed = 10;
        bird->theta = c.theta;
        bird->headTowards(c.px, c.py);
        EXPECT_NEAR(bird->theta, c.expected, 1e-9);
        EXPECT_NEAR(bird->velocity.x(), 10 * std::cos(c.expected * M_PI / 180), 1e-9);
        EXPECT_NEAR(bird->velocity.y(), 10 * std::sin(c.expected * M_PI / 180), 1e-9);
    }
}

// A target running right to left beneath a diving bird: the bird keeps
// diving (and follows it round), it never turns upward.
TEST(Bird, KeepsDivingAsTheTargetPassesBeneath) {
    ActorHarness world;
    auto t = target(world, 130, 60);
    t->velocity.set(-20, 0);
    auto bird = world.bird(100, 20, t, 200);
    world.step();
    double leftmost = bird->x;
    for (int i = 0; i < 240; ++i) {
        world.step();
        ASSERT_GT(bird->velocity.y(), 0) << "step " << i << ", target at " << t->x << ", bird at " << bird->x;
        leftmost = std::min(leftmost, bird->x);
    }
    EXPECT_LT(t->x, bird->x) << "the target has passed";
    EXPECT_LT(bird->velocity.x(), 0) << "and the bird turned after it";
}

// One alarm on leaving the perch; a return cut short by the target coming
// back is no new departure; a departure after settling is.
TEST(Bird, CallsOnceOnLeavingItsPerch) {
    ActorHarness world;
    auto t = target(world, 200, 50);
    auto bird = world.bird(100, 50, t, 40);
    int alarms = 0, playing = 0;
    auto run = [&](int count) {
        for (int i = 0; i < count; ++i) {
            world.step();
            const int now = world.playing(Bird::ALERT_SOUND);
            if (now > playing) alarms += now - playing;
            playing = now;
        }
    };
    run(10);
    EXPECT_EQ(alarms, 0);
    t->setPosition(120, 50);
    run(60);
    EXPECT_EQ(alarms, 1);
    t->setPosition(200, 50);
    run(20);
    EXPECT_EQ(animationOf(*bird), Bird::MAIN) << "flying home";
    t->setPosition(120, 50);
    run(60);
    EXPECT_EQ(alarms, 1) << "the return turned into a chase";
    t->setPosition(300, 50);
    run(600);
    EXPECT_EQ(animationOf(*bird), Bird::REST);
    EXPECT_EQ(bird->x, 100);
    EXPECT_EQ(bird->y, 50);
    t->setPosition(120, 50);
    run(10);
    EXPECT_EQ(alarms, 2);
}

// Home within 1 px: it snaps onto its perch, stops and rests; farther, it
// flies on.
TEST(Bird, SnapsOntoItsPerchWithinOnePixel) {
    struct Case {
        const char* label;
        double x, y;
        bool snaps;
    } cases[] = {
        {"0.9 px right", 100.9, 50, true},
        {"1 px up", 100, 49, true},
        {"0.6, 0.8: 1 px", 100.6, 50.8, true},
        {"1.5 px left", 98.5, 50, false},
        {"0.8, 0.8: 1.13 px", 100.8, 50.8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto t = target(world, 300, 50);
        auto bird = world.bird(100, 50, t, 40);
        bird->get_animation()->play(std::string(Bird::MAIN));
        bird->setPosition(c.x, c.y);
        bird->velocity.set(3, 3);
        world.advance(0.001);
        EXPECT_EQ(animationOf(*bird), c.snaps ? Bird::REST : Bird::MAIN);
        if (c.snaps) {
            EXPECT_EQ(bird->x, 100);
            EXPECT_EQ(bird->y, 50);
            EXPECT_EQ(bird->velocity.x(), 0);
            EXPECT_EQ(bird->velocity.y(), 0);
        } else {
            EXPECT_LT(std::hypot(bird->x - 100, bird->y - 50), std::hypot(c.x - 100, c.y - 50)) << "nearer home";
        }
    }
}

// While the target is dead the bird neither turns nor stops.
TEST(Bird, FliesOnWhileItsTargetIsDead) {
    ActorHarness world;
    auto t = target(world, 120, 70);
    auto bird = world.bird(100, 50, t, 60);
    world.steps(20);
    const double vx = bird->velocity.x(), vy = bird->velocity.y(), theta = bird->theta;
    ASSERT_TRUE(vx != 0 || vy != 0);
    const double x = bird->x;
    t->kill();
    t->setPosition(20, 20);
    world.steps(60);
    EXPECT_EQ(bird->velocity.x(), vx);
    EXPECT_EQ(bird->velocity.y(), vy);
    EXPECT_EQ(bird->theta, theta);
    EXPECT_NEAR(bird->x, x + vx, 1e-6) << "one second at its last velocity";
}
