// The enemies that fly through walls on a fixed path: the back-and-forth
// cloud (a ping-pong motion eased in and out, made at its first update) and
// the orbiter (a circle from its spawn point).

#include "tests/source/actors/ActorHarness.h"

#include "lang/Dynamic.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/actors/Fish.h"
#include "source/actors/Orbiter.h"
#include "source/actors/Smoke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using actortest::ActorHarness;

// Each value is a number or null for its default; a fractional distance is
// truncated to whole pixels.
TEST(Smoke, NullArgumentsTakeTheirDefaults) {
    struct Case {
        const char* label;
        lang::Dynamic distance, duration, delay;
        std::int32_t wantDistance;
        double wantDuration, wantDelay;
    } cases[] = {
        {"all null", nullptr, nullptr, nullptr, 128, 1, 0},
        {"all given", 16, 0.5, 2.0, 16, 0.5, 2},
        {"integer duration", 40, 3, 0, 40, 3, 0},
        {"fractional distance", 12.9, nullptr, nullptr, 12, 1, 0},
        {"distance 0", 0, nullptr, nullptr, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto smoke = lang::make<Smoke>(8, 16, c.distance, c.duration, c.delay);
        EXPECT_EQ(smoke->distance, c.wantDistance);
        EXPECT_EQ(smoke->duration, c.wantDuration);
        EXPECT_EQ(smoke->delay, c.wantDelay);
        EXPECT_EQ(smoke->tween, nullptr);
        auto fish = lang::make<Fish>(8, 16, c.distance, c.duration, c.delay);
        EXPECT_EQ(fish->distance, c.wantDistance) << "the same under a second name";
        EXPECT_EQ(fish->duration, c.wantDuration);
        EXPECT_EQ(fish->delay, c.wantDelay);
    }
}

// The path, out and back with no pause at the ends, eased in and out
// (quadInOut: an eighth of the way at a quarter of the time), seen over
// updates of 0.25 s. The engine's motion tweens place their object where
// the previous update left the motion, except at the end of a leg, which
// is exact: so each row shows the eased value of one update before.
TEST(Smoke, GlidesOutAndBackAlongItsAngle) {
    struct Case {
        const char* label;
        lang::Dynamic distance, duration, delay;
        double angle;
        // (dx, dy) after each update of 0.25 s
        std::vector<std::pair<double, double>> at;
    } cases[] = {
        {"16 px at 90: down and back",
         16,
         1,
         0,
         90,
         {{0, 0}, {0, 2}, {0, 8}, {0, 16}, {0, 16}, {0, 14}, {0, 8}, {0, 0}, {0, 0}, {0, 2}}},
        {"defaults at 0: 128 px right in 1 s",
         nullptr,
         nullptr,
         nullptr,
         0,
         {{0, 0}, {16, 0}, {64, 0}, {128, 0}, {128, 0}, {112, 0}, {64, 0}, {0, 0}}},
        {"distance 0 stays", 0, 1, 0, 45, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {"delay 0.5 first, at 180",
         16,
         1,
         0.5,
         180,
         {{0, 0}, {0, 0}, {0, 0}, {-2, 0}, {-8, 0}, {-16, 0}, {-16, 0}, {-14, 0}, {-8, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto smoke = world.smoke(40, 50, c.distance, c.duration, c.delay, c.angle);
        world.advance(0);  // makes the motion
        ASSERT_NE(smoke->tween, nullptr);
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            SCOPED_TRACE("update " + std::to_string(i + 1));
            world.advance(0.25);
            EXPECT_NEAR(smoke->x, 40 + c.at[i].first, 1e-6);
            EXPECT_NEAR(smoke->y, 50 + c.at[i].second, 1e-6);
        }
    }
}

// The path is fixed at the first update; a move or a turn later changes
// nothing.
TEST(Smoke, ThePathIsFixedAtTheFirstUpdate) {
    ActorHarness world;
    auto smoke = world.smoke(40, 50, 16, 1, 0, 0);
    smoke->set_angle(90);
    world.advance(0);
    smoke->set_angle(0);
    world.advance(1);
    EXPECT_NEAR(smoke->x, 40, 1e-9);
    EXPECT_NEAR(smoke->y, 66, 1e-9);
}

// Its manager cleared (the player died), the cloud stops where it is for
// good: it keeps the ended motion and makes no other; destroying it later
// is safe.
TEST(Smoke, StopsForGoodWhenItsManagerIsCleared) {
    ActorHarness world;
    auto smoke = world.smoke(40, 50, 16, 1, 0, 90);
    world.advance(0);
    world.advance(0.5);
    const auto motion = smoke->tween;
    world.tweens->clear();
    const double y = smoke->y;
    for (int i = 0; i < 5; ++i) world.advance(0.25);
    EXPECT_EQ(smoke->y, y);
    EXPECT_EQ(smoke->tween, motion);
    EXPECT_TRUE(world.tweens->_tweens->empty());
    smoke->destroy();
    EXPECT_EQ(smoke->tween, nullptr);
}

// Destroying a cloud in motion stops its motion.
TEST(Smoke, DestroyStopsItsMotion) {
    ActorHarness world;
    auto smoke = world.smoke(40, 50, 16, 1, 0, 90);
    world.advance(0);
    world.advance(0.5);
    std::weak_ptr<Smoke> weak = smoke;
    world.actors->remove(smoke);
    smoke->destroy();
    smoke.reset();
    EXPECT_TRUE(world.tweens->_tweens->empty());
    world.advance(0.5);
    EXPECT_TRUE(weak.expired()) << "nothing holds it";
}

// Without a manager it waits for one.
TEST(Smoke, WithoutAManagerItStandsStill) {
    ActorHarness world;
    auto smoke = lang::make<Smoke>(40, 50, 16, 1, 0);
    world.actors->add(smoke);
    world.steps(30);
    EXPECT_EQ(smoke->tween, nullptr);
    EXPECT_EQ(smoke->y, 50);
    smoke->TWEENS = world.tweens;
    world.advance(0);
    world.advance(1);
    EXPECT_EQ(smoke->x, 56) << "from where it stood when the manager came";
}

namespace {

double radius(double speed, double turnrate) { return speed * 180 / (M_PI * turnrate); }

}  // namespace

// Circles from the spawn point: with the defaults (90 degrees a second, 32
// px a second) a lap of 240 steps of 1/60 s ends on the spawn point with
// theta 360; a quarter lap is a quarter of a circle.
TEST(Orbiter, FliesRoundItsCircle) {
    struct Case {
        const char* label;
        double turnrate;
        std::int32_t speed;
        double theta;
        int steps;
        double dx, dy, tolerance;
        double endTheta;
    } cases[] = {
        {"a lap: back at the spawn point", 90, 32, 0, 240, 0, 0, 1e-9, 360},
        // Within one step's length (0.53 px) of the true circle.
        {"a quarter lap clockwise: right and down", 90, 32, 0, 60, radius(32, 90), radius(32, 90), 0.55, 90},
        {"negative turnrate, a quarter: right and up", -90, 32, 0, 60, radius(32, 90), -radius(32, 90), 0.55, -90},
        {"negative turnrate, a lap", -90, 32, 0, 240, 0, 0, 1e-9, -360},
        {"heading down, half a lap: left", 90, 32, 90, 120, -2 * radius(32, 90), 0, 0.55, 270},
        {"turnrate 0: a straight line", 0, 30, 90, 60, 0, 30, 1e-9, 90},
        {"turnrate 0 at 45", 0, 20, 45, 120, 40 * std::cos(M_PI / 4), 40 * std::sin(M_PI / 4), 1e-9, 45},
        {"speed 0: turns on its spot", 90, 0, 0, 60, 0, 0, 0, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto orbiter = world.orbiter(60, 70, c.turnrate, c.speed, c.theta);
        world.steps(c.steps);
        EXPECT_NEAR(orbiter->x, 60 + c.dx, c.tolerance);
        EXPECT_NEAR(orbiter->y, 70 + c.dy, c.tolerance);
        EXPECT_NEAR(orbiter->theta, c.endTheta, 1e-9);
    }
}

// One update moves along the old heading, then turns it; theta grows
// without wrapping.
TEST(Orbiter, MovesThenTurns) {
    ActorHarness world;
    auto orbiter = world.orbiter(0, 0, 180, 10, 350);
    world.advance(0.5);
    EXPECT_NEAR(orbiter->x, 5 * std::cos(350 * M_PI / 180), 1e-9);
    EXPECT_NEAR(orbiter->y, 5 * std::sin(350 * M_PI / 180), 1e-9);
    EXPECT_DOUBLE_EQ(orbiter->theta, 440);
    EXPECT_EQ(orbiter->velocity.x(), 0);
    EXPECT_EQ(orbiter->velocity.y(), 0);
}

// The trail of smoke the play state gives clouds and orbiters stays on
// their centre as they move.
TEST(Glider, TrailsFollowTheirCentre) {
    ActorHarness world;
    auto smoke = world.smoke(40, 50, 16, 1, 0, 90);
    auto orbiter = world.orbiter(100, 50, 90, 32, 0);
    for (const auto& enemy : std::vector<std::shared_ptr<Mobile>>{smoke, orbiter})
        enemy->emitter = lang::make<PxTypedEmitter>(0, 0);
    world.advance(0);
    world.advance(1);
    EXPECT_EQ(smoke->y, 66);
    for (const auto& enemy : std::vector<std::shared_ptr<Mobile>>{smoke, orbiter}) {
        EXPECT_NEAR(enemy->emitter->x, enemy->x + enemy->get_width() / 2, 1e-9);
        EXPECT_NEAR(enemy->emitter->y, enemy->y + enemy->get_height() / 2, 1e-9);
    }
}
