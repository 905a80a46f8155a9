// Stopping, aiming and jumping: the aim search and its indicator, the jump
// and the gravity jump, stop and release at a step boundary, the waiting
// poses and death. The player is the crawler here: it brings the indicator
// and the sprite the owner otherwise gives.

#include "tests/source/actors/ActorHarness.h"

#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/misc/AngleTween.h"
#include "source/actors/Player.h"
#include "source/actors/WallGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using actortest::ActorHarness;
using actortest::ActorTest;
using actortest::gridFromText;

namespace {

constexpr double JUMP_FRAME = 1.0 / 60;

// 12 columns, a floor on row 10, a ceiling run on `ceilingRow` over columns
// 1-9 (none when negative).
std::shared_ptr<WallGrid> roomWithCeiling(int ceilingRow) {
    std::vector<std::string> rows(11, "............");
    rows[10] = "############";
    if (ceilingRow >= 0) rows[static_cast<std::size_t>(ceilingRow)] = ".#########..";
    return gridFromText(rows);
}

// Dust particles in flight.
int dustAlive(const PxTypedEmitter& emitter) {
    int alive = 0;
    for (std::int32_t i = 0; i < emitter.length; ++i)
        if (auto particle = emitter.memberAt(i); particle && particle->exists) ++alive;
    return alive;
}

std::string currentAnimation(const PxSprite& sprite) {
    auto* animation = sprite.madeAnimation();
    if (!animation) return "";
    auto name = animation->get_name();
    return name ? *name : "";
}

// The player on the floor of the room at (2, 9), going right, with one
// step taken (it is heading for (3, 9)).
std::shared_ptr<Player> playerInRoom(ActorHarness& world, int ceilingRow, std::vector<std::string> items = {"JumpyBoots"}) {
    auto player = world.player(2, 9, roomWithCeiling(ceilingRow));
    player->items = std::move(items);
    world.step();
    return player;
}

}  // namespace

// The Part's examples: a floor on row 10, the crawler on row 9.
TEST(CrawlerJump, AimsAtTheFirstWallAwayFromTheSurfaceWithinRange) {
    struct Case {
        const char* label;
        int ceilingRow;
        double strength;
        std::vector<std::string> items;
        const char* indicator;
        std::optional<TilePoint> landing;
    } cases[] = {
        {"ceiling 3 away: lands two tiles up", 6, 0, {"JumpyBoots"}, "3_clockwise", TilePoint{3, 7}},
        {"ceiling 4 away: out of range", 5, 0, {"JumpyBoots"}, "nope_clockwise", std::nullopt},
        {"ceiling 4 away, strength 1", 5, 1, {"JumpyBoots"}, "4_clockwise", TilePoint{3, 6}},
        {"ceiling 2 away", 7, 0, {"JumpyBoots"}, "2_clockwise", TilePoint{3, 8}},
        {"ceiling right above: a half turn in place", 8, 0, {"JumpyBoots"}, "1_clockwise", TilePoint{3, 9}},
        {"ceiling 4 away with gravity boots: three out", 5, 0, {"JumpyBoots", "GravityBoots"}, "gravity_clockwise",
         TilePoint{3, 6}},
        {"no ceiling, gravity boots", -1, 0, {"JumpyBoots", "GravityBoots"}, "gravity_clockwise", TilePoint{3, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto player = playerInRoom(world, c.ceilingRow, c.items);
        player->jump_strength = c.strength;
        player->pause();
        EXPECT_TRUE(player->pausing);
        EXPECT_EQ(player->tryjump, true);
        EXPECT_EQ(currentAnimation(*player->indicator), c.indicator);
        EXPECT_EQ(player->jumping, c.landing.has_value());
        EXPECT_EQ(player->gravity, std::string(c.indicator).starts_with("gravity"));
        if (c.landing)
            EXPECT_EQ(player->jump_goal, Crawler::toCoord(c.landing->x, c.landing->y));
        else
            EXPECT_FALSE(player->jump_goal.has_value());
        world.steps(6);
        EXPECT_NEAR(player->indicator->alpha, 1, 1e-9) << "the indicator fades in in 0.1 s";
    }
}

TEST(CrawlerJump, StopWithoutTheBootsShowsOneAndStopWithAGravityAimShowsNothing) {
    {
        SCOPED_TRACE("no jumping boots");
        ActorHarness world;
        auto player = playerInRoom(world, 6, {});
        player->pause();
        EXPECT_FALSE(player->tryjump);
        EXPECT_FALSE(player->jumping);
        EXPECT_EQ(currentAnimation(*player->indicator), "1_clockwise");
    }
    {
        SCOPED_TRACE("jumping boots, a gravity jump still aimed");
        ActorHarness world;
        auto player = playerInRoom(world, 6);
        player->gravity = true;
        player->pause();
        EXPECT_TRUE(player->pausing);
        EXPECT_FALSE(player->tryjump);
        EXPECT_EQ(currentAnimation(*player->indicator), "");
    }
    {
        SCOPED_TRACE("a second stop changes nothing");
        ActorHarness world;
        auto player = playerInRoom(world, 5, {});
        player->pause();
        player->indicator->get_animation()->play("5_clockwise");
        player->pause();
        EXPECT_EQ(currentAnimation(*player->indicator), "5_clockwise");
    }
}

// Wherever the step ends, the indicator lies over the step's end tile and
// the four beyond it, away from the surface: placed at goal - (16, 0) +
// 16 (cos, sin) of (end angle - 90), turned by that angle.
TEST_F(ActorTest, IndicatorLiesAwayFromTheSurfaceTheStepEndsOn) {
    struct Case {
        const char* label;
        double toAngle;
        PixelPoint at;
        double angle;
    } cases[] = {
        {"floor", 0, {40 - 16, 48 - 16}, -90},
        {"left wall", 90, {40, 48}, 0},
        {"ceiling", 180, {40 - 16, 48 + 16}, 90},
        {"right wall", -90, {40 - 32, 48}, -180},
    };
    auto player = h->player(5, 6, gridFromText({"."}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        player->goal = PixelPoint{40, 48};
        player->_toAngle = c.toAngle;
        player->indicate("2");
        EXPECT_NEAR(player->indicator->x, c.at.x, 1e-9);
        EXPECT_NEAR(player->indicator->y, c.at.y, 1e-9);
        EXPECT_NEAR(player->indicator->angle, c.angle, 1e-9);
        EXPECT_EQ(currentAnimation(*player->indicator), "2_clockwise");
    }
}

TEST_F(ActorTest, AJumpLandsUpsideDownWithTheSenseNegatedAndTheDirectionKept) {
    auto player = playerInRoom(*h, 6);
    int lands = 0, jumps = 0, stepsAtLanding = 0, steps = 0;
    player->onland = [&] { ++lands; };
    player->onjump = [&] { ++jumps; };
    player->onstep = [&] {
        ++steps;
        if (lands == 1 && stepsAtLanding == 0) stepsAtLanding = steps;
    };
    player->pause();
    player->unpause();
    // The step to (3, 9) ends, and the jump is taken at once.
    while (jumps == 0 && h->seconds() < 1) h->step();
    ASSERT_EQ(jumps, 1);
    const double takeOff = h->seconds();
    EXPECT_EQ(h->playing(Crawler::JUMP_SOUND), 1);
    EXPECT_EQ(player->indicator->alpha, 0);
    EXPECT_EQ(currentAnimation(*player->sprite), "jump_counterclockwise");
    EXPECT_EQ(player->turn, -1);
    EXPECT_TRUE(player->_flipX);
    EXPECT_EQ(player->direction, (TilePoint{1, 0}));
    EXPECT_EQ(player->_toAngle, -180);
    // At least I_FRAMES from the take-off, which this frame's update has
    // begun to count down.
    EXPECT_NEAR(player->invulnerable_duration, 0.1 - JUMP_FRAME, 1e-9);
    EXPECT_NEAR(player->_currentInterval, 0.25, JUMP_FRAME);
    while (lands == 0 && h->seconds() < 2) h->step();
    ASSERT_EQ(lands, 1);
    EXPECT_NEAR(h->seconds() - takeOff, player->_currentInterval, JUMP_FRAME + 1e-9);
    EXPECT_EQ(player->x, 24);
    EXPECT_EQ(player->y, 56);
    EXPECT_EQ(player->angle, -180);
    EXPECT_GT(stepsAtLanding, 0) << "the landing reports a step";
    EXPECT_EQ(player->jump_goal, (PixelPoint{24, 56})) << "kept after the jump";
    // Hanging from the ceiling it goes on to the right.
    h->runUntil(h->seconds() + 0.6);
    EXPECT_EQ(player->y, 56);
    EXPECT_GT(player->x, 24);
    EXPECT_EQ(Crawler::surfaceVector(player->angle), (TilePoint{0, -1}));
    EXPECT_EQ(lands, 1);
    EXPECT_EQ(jumps, 1);
}

TEST_F(ActorTest, AWallRightAboveMakesTheJumpAHalfTurnInPlace) {
    auto player = playerInRoom(*h, 8);
    int lands = 0;
    player->onland = [&] { ++lands; };
    player->pause();
    player->unpause();
    h->runUntil(0.6);
    EXPECT_EQ(lands, 1);
    EXPECT_EQ(Crawler::toGrid(player->goal->x, player->goal->y).y, 9);
    EXPECT_EQ(player->turn, -1);
    EXPECT_EQ(Crawler::surfaceVector(player->angle), (TilePoint{0, -1}));
}

TEST_F(ActorTest, OutOfRangeTheReleaseSimplyWalksOn) {
    auto player = playerInRoom(*h, 5);
    int jumps = 0;
    player->onjump = [&] { ++jumps; };
    player->pause();
    h->runUntil(0.5);
    EXPECT_EQ(player->x, 24) << "waits at the end of its step";
    player->unpause();
    EXPECT_EQ(player->indicator_fade != nullptr, true);
    h->runUntil(1.0);
    EXPECT_EQ(jumps, 0);
    EXPECT_GT(player->x, 24);
    EXPECT_EQ(player->y, 72);
    EXPECT_EQ(player->indicator->alpha, 0);
}

// Out three tiles and back, spinning twice: the next step begins 0.75 s
// (less the overshoot) after the take-off, from the take-off tile, with the
// same turn and direction; one landing before it, no jump report. (The hop
// tween's legs each lose the frame they overrun, so at 60 steps a second
// it is still two frames from home when the countdown ends: the next step
// finishes it first.)
TEST_F(ActorTest, GravityJumpGoesThreeTilesOutAndBackSpinningTwice) {
    auto player = playerInRoom(*h, -1, {"JumpyBoots", "GravityBoots"});
    int lands = 0, jumps = 0;
    player->onland = [&] { ++lands; };
    player->onjump = [&] { ++jumps; };
    player->pause();
    player->unpause();
    while (!std::dynamic_pointer_cast<AngleTween>(player->angletween) && h->seconds() < 1) h->step();
    auto spin = std::dynamic_pointer_cast<AngleTween>(player->angletween);
    ASSERT_NE(spin, nullptr);
    const double takeOff = h->seconds();
    const double duration = player->_currentInterval;
    EXPECT_NEAR(duration, 0.75, JUMP_FRAME);
    EXPECT_EQ(spin->_start + 720, player->_toAngle);
    EXPECT_EQ(currentAnimation(*player->sprite), "spin_clockwise");
    EXPECT_EQ(h->playing(Crawler::JUMP_SOUND), 1);
    EXPECT_FALSE(player->gravity);
    EXPECT_FALSE(player->jumping);
    EXPECT_EQ(player->goal, (PixelPoint{24, 72})) << "the next step starts from the take-off tile";
    struct Report {
        double at;
        int lands;
        PixelPoint position;
        double angle;
    };
    std::vector<Report> reports;
    player->onstep = [&] { reports.push_back({h->seconds(), lands, {player->x, player->y}, player->angle}); };
    double highest = 72;
    while (reports.size() < 2 && h->seconds() < takeOff + 2) {
        h->step();
        if (reports.empty()) {
            highest = std::min(highest, player->y);
            EXPECT_EQ(player->x, 24);
        }
    }
    EXPECT_EQ(highest, 48) << "three tiles out";
    ASSERT_EQ(reports.size(), 2u) << "the landing's report, then the next step's";
    for (const auto& report : reports) {
        EXPECT_NEAR(report.at - takeOff, duration, JUMP_FRAME + 1e-9);
        EXPECT_EQ(report.lands, 1);
        EXPECT_EQ(report.position, (PixelPoint{24, 72}));
        EXPECT_EQ(report.angle, 0);
    }
    EXPECT_EQ(jumps, 0);
    EXPECT_EQ(spin->angle, spin->_start + 720);
    EXPECT_EQ(player->turn, 1);
    EXPECT_EQ(player->direction, (TilePoint{1, 0}));
    EXPECT_EQ(player->goal, (PixelPoint{32, 72})) << "on along the floor";
    h->runUntil(h->seconds() + 1);
    EXPECT_EQ(lands, 1);
}

// Stop and release inside one step: at the step boundary the crawler
// resumes (a step report) and steps at once (another), never waiting.
TEST_F(ActorTest, StopAndReleaseWithinOneStepNeverWaits) {
    for (bool aimed : {false, true}) {
        SCOPED_TRACE(aimed ? "a jump aimed: taken at the boundary" : "no jump aimed: the next step");
        ActorHarness world;
        auto player = playerInRoom(world, aimed ? 6 : 5);
        std::vector<int> reportsPerFrame;
        int reports = 0, jumps = 0;
        player->onstep = [&] { ++reports; };
        player->onjump = [&] { ++jumps; };
        world.step();
        player->pause();
        world.step();
        player->unpause();
        for (int i = 0; i < 20; ++i) {
            reports = 0;
            world.step();
            reportsPerFrame.push_back(reports);
            EXPECT_NE(currentAnimation(*player->sprite), "wait_clockwise");
            EXPECT_NE(currentAnimation(*player->sprite), "ready_clockwise");
        }
        EXPECT_EQ(std::count(reportsPerFrame.begin(), reportsPerFrame.end(), 2), 1);
        EXPECT_EQ(std::count(reportsPerFrame.begin(), reportsPerFrame.end(), 1), 0);
        EXPECT_FALSE(player->pausing);
        EXPECT_EQ(jumps, aimed ? 1 : 0);
    }
}

TEST(CrawlerWaiting, ShowsReadyWithAnAimAndWaitWithoutOne) {
    struct Case {
        const char* label;
        int ceilingRow;
        std::vector<std::string> items;
        const char* pose;
    } cases[] = {
        {"a jump aimed", 6, {"JumpyBoots"}, "ready_clockwise"},
        {"no boots", 6, {}, "wait_clockwise"},
        {"nothing in range", 5, {"JumpyBoots"}, "wait_clockwise"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto player = playerInRoom(world, c.ceilingRow, c.items);
        player->pause();
        EXPECT_EQ(currentAnimation(*player->sprite), "walk_clockwise");
        world.runUntil(0.5);
        EXPECT_EQ(currentAnimation(*player->sprite), c.pose);
        EXPECT_TRUE(player->ispaused());
        // A pose already shown is left alone.
        player->sprite->get_animation()->play("ready_clockwise");
        world.step();
        EXPECT_EQ(currentAnimation(*player->sprite), "ready_clockwise");
    }
}

TEST_F(ActorTest, ACountdownEndingExactlyAtZeroKeepsTheWalkWhileStopped) {
    auto player = h->player(2, 9, roomWithCeiling(6));
    h->advance(0.125);
    player->pause();
    h->advance(0.125);
    h->advance(0.125);
    EXPECT_EQ(player->time, 0);
    h->advance(0);
    EXPECT_EQ(currentAnimation(*player->sprite), "walk_clockwise");
    h->advance(0.01);
    EXPECT_EQ(player->time, 0) << "not counted down below 0";
    EXPECT_EQ(currentAnimation(*player->sprite), "walk_clockwise");
}

TEST_F(ActorTest, AfterAJumpTheNextAimClearsTheOldLandingPoint) {
    auto player = playerInRoom(*h, 6);
    player->pause();
    player->unpause();
    h->runUntil(0.8);
    ASSERT_TRUE(player->jump_goal.has_value());
    // Hanging from the ceiling on row 7 with nothing below any more.
    for (int column = 0; column < 12; ++column) player->solids->set(column, 10, WallGrid::EMPTY);
    player->pause();
    EXPECT_FALSE(player->jump_goal.has_value());
    EXPECT_EQ(currentAnimation(*player->indicator), "nope_counterclockwise");
}

TEST_F(ActorTest, DeathStopsTheCrawlerForGood) {
    auto player = playerInRoom(*h, 6);
    player->pause();
    h->steps(3);
    auto running = player->tween;
    ASSERT_TRUE(running && running->active);
    player->die();
    EXPECT_FALSE(player->alive);
    EXPECT_FALSE(player->goal.has_value());
    EXPECT_FALSE(player->pausing || player->unpausing || player->jumping || player->tryjump || player->gravity);
    EXPECT_EQ(player->time, 0);
    EXPECT_FALSE(running->active);
    EXPECT_FALSE(player->indicator->alive);
    const double x = player->x;
    h->runUntil(h->seconds() + 1);
    EXPECT_EQ(player->x, x);
    player->prepare_jump();
    EXPECT_FALSE(player->jumping) << "a dead crawler aims nothing";
}

// Both kinds of jump raise dust at the take-off.
TEST(CrawlerJump, TakeOffsRaiseDust) {
    struct Case {
        const char* label;
        int ceilingRow;
        std::vector<std::string> items;
    } cases[] = {
        {"jump", 6, {"JumpyBoots"}},
        {"hop", -1, {"JumpyBoots", "GravityBoots"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto player = playerInRoom(world, c.ceilingRow, c.items);
        int taken = 0;
        player->onstep = [&] { ++taken; };
        player->pause();
        player->unpause();
        while (taken == 0 && world.seconds() < 2) {
            EXPECT_EQ(dustAlive(*player->emitter), 0);
            world.step();
        }
        EXPECT_EQ(dustAlive(*player->emitter), 15);
    }
}

// A jump still under way when the countdown starts the next step lands
// first, on its landing tile, with the dust of its finished turn.
TEST_F(ActorTest, ANewStepFirstLandsAJumpStillUnderWay) {
    auto player = playerInRoom(*h, 6);
    int lands = 0, jumps = 0;
    std::vector<PixelPoint> landedAt;
    player->onland = [&] {
        ++lands;
        landedAt.push_back({player->x, player->y});
    };
    player->onjump = [&] { ++jumps; };
    player->pause();
    player->unpause();
    while (jumps == 0 && h->seconds() < 2) h->step();
    h->runUntil(h->seconds() + 1.0);
    const int settled = dustAlive(*player->emitter);
    ASSERT_EQ(settled, 0);
    ASSERT_EQ(lands, 1);
    // The next jump, cut short.
    player->pause();
    player->unpause();
    while (jumps == 1 && h->seconds() < 4) h->step();
    h->steps(3);
    ASSERT_TRUE(player->tween->active);
    const int afterTakeOff = dustAlive(*player->emitter);
    player->time = 0;
    h->step();
    EXPECT_EQ(lands, 2);
    ASSERT_TRUE(player->jump_goal.has_value());
    EXPECT_EQ(landedAt.back(), *player->jump_goal) << "on its landing tile";
    EXPECT_EQ(landedAt.back().y, 72) << "back on the floor";
    EXPECT_EQ(player->angle, 0);
    EXPECT_EQ(dustAlive(*player->emitter), afterTakeOff + 15) << "the finished turn's dust";
}

// With frames that fit the hop's legs exactly, the hop tween itself lands
// the crawler when its second leg ends, before the countdown runs out.
TEST_F(ActorTest, WithFittingFramesTheHopLandsFromItsOwnTween) {
    std::vector<std::string> rows(11, "............");
    rows[10] = "############";
    auto player = h->player(2, 9, gridFromText(rows));
    player->items = {"JumpyBoots", "GravityBoots"};
    int lands = 0;
    double countdownAtLanding = -1;
    PixelPoint at;
    player->onland = [&] {
        ++lands;
        countdownAtLanding = player->time;
        at = {player->x, player->y};
    };
    player->pause();
    player->unpause();
    h->advance(0);
    ASSERT_EQ(player->_currentInterval, 0.75);
    h->advance(0.25);
    h->advance(0.25);
    EXPECT_EQ(lands, 0);
    h->advance(0.25);
    EXPECT_EQ(lands, 1);
    EXPECT_EQ(countdownAtLanding, 0.25) << "landed by the tween, before this update's countdown";
    EXPECT_EQ(at, (PixelPoint{16, 72}));
    h->advance(0.25);
    EXPECT_EQ(lands, 1);
}

// A release fades the indicator out unless a jump is aimed: that stays
// shown until the take-off.
TEST(CrawlerJump, AReleaseFadesTheIndicatorOutUnlessAJumpIsAimed) {
    struct Case {
        const char* label;
        int ceilingRow;
        double alpha;
    } cases[] = {
        {"no jump aimed", 5, 0},
        {"a jump aimed", 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto player = playerInRoom(world, c.ceilingRow);
        player->pause();
        world.steps(6);
        ASSERT_NEAR(player->indicator->alpha, 1, 1e-9);
        player->unpause();
        world.steps(6);
        EXPECT_NEAR(player->indicator->alpha, c.alpha, 1e-9);
    }
}

// A stop released within the indicator's 0.1 s fade-in, just before a step
// ends: the jump takes off while the fade still runs. Neither kind of jump
// shows the indicator in flight; the fade is cancelled at take-off.
TEST(CrawlerJump, AQuickJumpHidesTheIndicatorForTheWholeFlight) {
    struct Case {
        const char* label;
        int ceilingRow;
        std::vector<std::string> items;
        const char* flying;
    } cases[] = {
        {"jump", 6, {"JumpyBoots"}, "jump_counterclockwise"},
        {"gravity jump", -1, {"JumpyBoots", "GravityBoots"}, "spin_clockwise"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto player = playerInRoom(world, c.ceilingRow, c.items);
        while (player->time > 2.5 * JUMP_FRAME) world.step();
        player->pause();
        world.step();
        player->unpause();
        ASSERT_TRUE(player->indicator_fade && player->indicator_fade->active) << "the fade-in still runs";
        int flightFrames = 0;
        for (int i = 0; i < 60 && flightFrames < 12; ++i) {
            world.step();
            if (currentAnimation(*player->sprite) != c.flying) continue;
            ++flightFrames;
            EXPECT_EQ(player->indicator->alpha, 0) << "flight frame " << flightFrames;
        }
        EXPECT_EQ(flightFrames, 12) << "the jump took off";
    }
}
