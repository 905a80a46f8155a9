// Steps and jumps whose duration is exactly 0 (an enemy's interval of 0):
// a tween of that length would never run nor end, so the crawler is put on
// its goal and angle at once and the step's completion runs, and no tween
// is left behind in the manager.

#include "tests/source/actors/ActorHarness.h"

#include "pxl/PxSprite.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/actors/Player.h"
#include "source/actors/Pushme.h"
#include "source/actors/WallGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using actortest::ActorHarness;
using actortest::ActorTest;
using actortest::gridFromText;
using actortest::gridToText;

namespace {

std::size_t tweensListed(const ActorHarness& world) { return world.tweens->_tweens->size(); }

int particlesOut(const PxTypedEmitter& emitter) {
    int alive = 0;
    for (std::int32_t i = 0; i < emitter.length; ++i)
        if (auto particle = emitter.memberAt(i); particle && particle->exists) ++alive;
    return alive;
}

}  // namespace

TEST(ZeroDurationStep, PutsTheCrawlerOnItsGoalAndAngleAtOnce) {
    struct Case {
        const char* label;
        std::vector<std::string> grid;
        PixelPoint goal;
        double angle;
        TilePoint direction;
    } cases[] = {
        {"flat", {"....", "####"}, {16, 0}, 0, {1, 0}},
        {"inner corner", {"..#.", "####"}, {8, 0}, -90, {0, -1}},
        {"outer corner", {"....", "##.."}, {16, 8}, 90, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto crawler = world.crawler(1, 0, gridFromText(c.grid));
        crawler->interval = 0;
        // Off its tile by a little: the step pulls it onto its goal.
        crawler->setPosition(9.5, 0.5);
        std::vector<PixelPoint> at;
        crawler->onstep = [&] { at.push_back({crawler->x, crawler->y}); };
        world.step();
        EXPECT_EQ(crawler->goal, c.goal);
        EXPECT_EQ((PixelPoint{crawler->x, crawler->y}), c.goal);
        EXPECT_EQ(crawler->angle, c.angle);
        EXPECT_EQ(crawler->direction, c.direction);
        EXPECT_EQ(crawler->tween, nullptr);
        EXPECT_EQ(tweensListed(world), 0u);
        // One step a frame from then on, none of them leaving a tween.
        world.steps(5);
        EXPECT_EQ(at.size(), 6u);
        EXPECT_EQ(tweensListed(world), 0u);
    }
}

TEST_F(ActorTest, AZeroDurationJumpLandsAtOnce) {
    std::vector<std::string> rows(11, "............");
    rows[10] = "############";
    rows[6] = ".#########..";
    auto player = h->player(2, 9, gridFromText(rows));
    player->items = {"JumpyBoots"};
    player->interval = 0;
    int lands = 0, jumps = 0;
    std::vector<std::string> order;
    player->onjump = [&] {
        ++jumps;
        order.push_back("jump");
    };
    player->onland = [&] {
        ++lands;
        order.push_back("land");
        // The landing sees the jump finished: the new sense, the flip.
        EXPECT_EQ(player->turn, -1);
        EXPECT_FALSE(player->jumping);
        EXPECT_EQ(player->x, 16);
        EXPECT_EQ(player->y, 56);
    };
    player->pause();
    player->unpause();
    h->step();
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(lands, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"jump", "land"})) << "the take-off is reported first";
    EXPECT_EQ(player->angle, -180);
    EXPECT_EQ(player->tween, nullptr);
    EXPECT_EQ(player->angletween, nullptr);
    EXPECT_EQ(tweensListed(*h) - (player->indicator_fade ? 1 : 0), 0u);
}

TEST_F(ActorTest, AZeroDurationHopLandsAtOnceWhileItStillSpins) {
    std::vector<std::string> rows(11, "............");
    rows[10] = "############";
    auto player = h->player(2, 9, gridFromText(rows));
    player->items = {"JumpyBoots", "GravityBoots"};
    player->interval = 0;
    int lands = 0;
    player->onland = [&] { ++lands; };
    player->pause();
    player->unpause();
    h->step();
    EXPECT_EQ(lands, 1);
    EXPECT_EQ(player->tween, nullptr);
    EXPECT_EQ((PixelPoint{player->x, player->y}), (PixelPoint{16, 72})) << "out and back at once";
    ASSERT_NE(player->angletween, nullptr) << "the spin lasts 0.75 s whatever the interval";
    EXPECT_TRUE(player->angletween->active);
}

// A block pushed by a player whose interval is 0 has an interval of 0: it
// moves and rests at once, on its new tile, instead of never resting.
TEST_F(ActorTest, AZeroDurationPushRestsTheBlockAtOnce) {
    struct Case {
        const char* label;
        std::vector<std::string> grid;
        std::vector<std::string> after;
        double angle;
    } cases[] = {
        {"flat", {".#..", "####"}, {"..#.", "####"}, 0},
        {"inner corner", {".##.", "####"}, {".##.", "####"}, -90},
        {"outer corner", {".#..", "##.."}, {"....", "###."}, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto grid = gridFromText(c.grid);
        auto block = world.block(1, 0, grid, "Normal", 4);
        block->interval = 0;
        block->unpause();
        EXPECT_TRUE(block->paused);
        EXPECT_TRUE(block->ispaused());
        EXPECT_EQ(gridToText(*grid, 4, 2), c.after);
        EXPECT_EQ(block->angle, c.angle);
        EXPECT_EQ(world.locations->get(4).field("x").asFloat(), block->x);
        EXPECT_EQ(tweensListed(world), 0u);
    }
}

// Two jumps made at once: each lands once and raises the dust of its
// take-off and of its finished turn.
TEST_F(ActorTest, ZeroDurationJumpsLandOnceEach) {
    std::vector<std::string> rows(11, "............");
    rows[10] = "############";
    rows[6] = "############";
    auto player = h->player(2, 9, gridFromText(rows));
    player->items = {"JumpyBoots"};
    player->interval = 0;
    int lands = 0;
    player->onland = [&] { ++lands; };
    for (int jump = 1; jump <= 2; ++jump) {
        SCOPED_TRACE("jump " + std::to_string(jump));
        player->pause();
        player->unpause();
        h->step();
        EXPECT_EQ(lands, jump);
        EXPECT_EQ(particlesOut(*player->emitter), 30);
        EXPECT_EQ(player->y, jump == 1 ? 56 : 72);
        player->set_allowCollisions(PxObject::NONE);
        h->runUntil(h->seconds() + 0.6);
        ASSERT_EQ(particlesOut(*player->emitter), 0);
        player->set_allowCollisions(PxObject::ANY);
    }
}

// Without a tween manager (none given, or gone with its state) nothing is
// left half-done: steps, jumps and fades happen at once.
TEST_F(ActorTest, WithoutATweenManagerEverythingHappensAtOnce) {
    std::vector<std::string> rows(8, "........");
    rows[7] = "########";
    auto player = lang::make<Player>(8.0, 48.0, gridFromText(rows), "small.png");
    player->items = {"JumpyBoots", "GravityBoots"};
    h->actors->add(player);
    h->scene->add(player->emitter);
    // An angle off the first turn: the hop's two turns bring it into one.
    player->setTurn(1, 360);
    h->step();
    EXPECT_EQ((PixelPoint{player->x, player->y}), (PixelPoint{16, 48}));
    player->pause();
    EXPECT_EQ(player->indicator->alpha, 1) << "faded in at once";
    int lands = 0;
    player->onland = [&] { ++lands; };
    player->unpause();
    EXPECT_EQ(player->indicator->alpha, 1) << "an aimed jump keeps it";
    // The flat step was made at once, but it still lasts its quarter second.
    h->runUntil(0.25);
    EXPECT_EQ(lands, 0);
    while (lands == 0 && h->seconds() < 1) h->step();
    EXPECT_NEAR(h->seconds(), 0.25 + 2.0 / 60, 1e-9);
    EXPECT_EQ(lands, 1);
    EXPECT_EQ(player->angle, 0) << "a whole turn on, wrapped";
    EXPECT_EQ((PixelPoint{player->x, player->y}), (PixelPoint{16, 48}));
    EXPECT_EQ(particlesOut(*player->emitter), 30);
    EXPECT_EQ(player->tween, nullptr);
    EXPECT_EQ(player->angletween, nullptr);
}

TEST_F(ActorTest, AStepMadeAtOnceLeavesNoTweenButAFlatOneKeepsTheLastRotation) {
    // Into the wall at (2, 1) by an inner corner with its tweens; then, the
    // manager gone, up the wall by a flat step and over its top by an outer
    // corner, both made at once.
    auto crawler = h->crawler(1, 1, gridFromText({"..#.", "..#.", "####"}));
    h->step();
    ASSERT_NE(crawler->tween, nullptr);
    const auto rotation = crawler->angletween;
    ASSERT_NE(rotation, nullptr);
    crawler->TWEENS.reset();
    h->runUntil(0.1875 + ActorHarness::STEP);
    EXPECT_EQ((PixelPoint{crawler->x, crawler->y}), (PixelPoint{8, 0}));
    EXPECT_EQ(crawler->tween, nullptr);
    EXPECT_EQ(crawler->angletween, rotation);
    h->runUntil(0.1875 + 0.25 + ActorHarness::STEP);
    EXPECT_EQ((PixelPoint{crawler->x, crawler->y}), (PixelPoint{16, -8}));
    EXPECT_EQ(crawler->tween, nullptr);
    EXPECT_EQ(crawler->angletween, nullptr);
}
