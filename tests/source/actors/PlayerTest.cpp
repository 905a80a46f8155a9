// The player: its sprite and indicator, the collision mask that holds it,
// the boots (pushing, the shield, speed), the explored count, invulnerability,
// the probe points, the landing and the save snapshot.

#include "tests/source/actors/ActorHarness.h"

#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/effects/particles/PxEmitterMode.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "platform/assets/Assets.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/system/sound/PxSoundGroup.h"
#include "pxl/util/helpers/PxPointRangeBounds.h"
#include "pxl/tweens/PxTween.h"
#include "source/Constants.h"
#include "source/actors/Player.h"
#include "source/actors/Pushme.h"
#include "source/actors/WallGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using actortest::ActorHarness;
using actortest::ActorTest;
using actortest::gridFromText;
using actortest::gridToText;

namespace {

// One fixed step of the game, used both as the time to advance and as the tolerance where an event
// can fall up to a step late.
constexpr double PLAYER_FRAME = 1.0 / 60;

// Gives an empty string both for a sprite that has no animation controller and for one whose
// controller has no current animation, so a caller can compare names without a null check.
std::string animationOf(const PxSprite& sprite) {
    auto* animation = sprite.madeAnimation();
    if (!animation) return "";
    auto name = animation->get_name();
    return name ? *name : "";
}

// A floor on row 2 of a 12-wide room.
std::shared_ptr<WallGrid> corridor() { return gridFromText({"............", "............", "############"}); }

}  // namespace

// The tile (3, 1) is the pixel position (24, 8). The 16 px sprite is centred on the 8 px tile,
// which puts its corner 4 px up and left, at (20, 4). A fresh player has a cooldown of 1, which
// counts as no shield.
TEST_F(ActorTest, PlayerIsBuiltWithItsSpriteIndicatorHitBoxAndSongs) {
    auto player = h->player(3, 1, corridor());
    EXPECT_TRUE(player->is_player);
    EXPECT_EQ(player->get_width(), 6);
    EXPECT_EQ(player->get_height(), 6);
    EXPECT_EQ(player->offset.x(), 1);
    EXPECT_EQ(player->offset.y(), 1);
    EXPECT_EQ(player->frameWidth, 8);
    ASSERT_NE(player->sprite, nullptr);
    EXPECT_EQ(player->sprite->x, 20);
    EXPECT_EQ(player->sprite->y, 4);
    EXPECT_EQ(player->sprite->frameWidth, 16);
    EXPECT_EQ(animationOf(*player->sprite), "walk_clockwise");
    ASSERT_NE(player->indicator, nullptr);
    EXPECT_EQ(player->indicator->frameWidth, 40);
    EXPECT_EQ(player->indicator->frameHeight, 8);
    EXPECT_EQ(player->indicator->alpha, 0);
    ASSERT_NE(player->emitter, nullptr);
    ASSERT_NE(player->push_sound, nullptr);
    EXPECT_EQ(player->songs, (std::vector<std::string>{"mothlight of freedom", "venom gland and liberty"}));
    EXPECT_EQ(player->song, "venom gland and liberty");
    EXPECT_EQ(player->invulnerable_cooldown, 1);
    // The three lists share one index, the player's state: 0 paused, 1 jumping, 2 walking. The
    // first gives the distance ahead of the mid probe, the other two the distance ahead and the
    // distance across for the down probe.
    EXPECT_EQ(player->push_distances_mid, (std::vector<double>{0, 4, 8}));
    EXPECT_EQ(player->push_distances_down, (std::vector<double>{0, 5, 8}));
    EXPECT_EQ(player->push_vertical_down, (std::vector<double>{0, 6, 5}));
}

// The sheet holds eight frames for each sense: walk 0 to 3, then ready 4, wait 5, jump 6 and spin
// 7. Counterclockwise adds 8 and the shield adds 16, so shielded_spin_counterclockwise is 16 + 8 +
// 7 = 31.
TEST_F(ActorTest, PlayerSheetAnimationsShowTheirFramesForEachSenseAndShield) {
    auto player = h->player(3, 1, corridor());
    struct Case {
        const char* name;
        std::int32_t frame;
    } cases[] = {
        {"walk_clockwise", 0},          {"walk_counterclockwise", 8},   {"shielded_walk_clockwise", 16},
        {"shielded_walk_counterclockwise", 24}, {"ready_clockwise", 4}, {"wait_counterclockwise", 13},
        {"shielded_jump_clockwise", 22}, {"shielded_spin_counterclockwise", 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player->sprite->get_animation()->play(c.name, true);
        EXPECT_EQ(player->sprite->get_animation()->frameIndex, c.frame);
    }
    // The walk cycles through its four frames and loops; the poses show
    // their one frame once.
    struct Run {
        const char* name;
        std::vector<std::int32_t> frames;
        bool finishes;
    } runs[] = {
        {"walk_clockwise", {0, 1, 2, 3, 0}, false},
        {"shielded_walk_counterclockwise", {24, 25, 26, 27, 24}, false},
        {"ready_counterclockwise", {12, 12, 12, 12, 12}, true},
        {"jump_clockwise", {6, 6, 6, 6, 6}, true},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        auto& animation = player->sprite->get_animation();
        animation->play(r.name, true);
        std::vector<std::int32_t> seen{animation->frameIndex};
        for (int i = 0; i < 4; ++i) {
            // At ten frames a second, one update moves the walk on by one frame. The extra
            // nanosecond keeps rounding from leaving the update just short of the frame's time.
            animation->update(0.1 + 1e-9);
            seen.push_back(animation->frameIndex);
        }
        EXPECT_EQ(seen, r.frames);
        // Two seconds is far beyond the length of either kind, so a pose must have finished by now
        // and a loop must not have.
        animation->update(2);
        EXPECT_EQ(animation->get_finished(), r.finishes);
    }
    // Each sense has seven frames. A digit d sits at 5 - d, gravity at 5, and nope and cant share
    // 6; counterclockwise adds 7. So 3_counterclockwise is 5 - 3 + 7 = 9.
    struct IndicatorCase {
        const char* name;
        std::int32_t frame;
    } indicators[] = {
        {"5_clockwise", 0},       {"1_clockwise", 4},         {"gravity_clockwise", 5}, {"nope_clockwise", 6},
        {"cant_clockwise", 6},    {"5_counterclockwise", 7},  {"3_counterclockwise", 9},
        {"nope_counterclockwise", 13},
    };
    for (const auto& c : indicators) {
        SCOPED_TRACE(c.name);
        player->indicator->get_animation()->play(c.name, true);
        EXPECT_EQ(player->indicator->get_animation()->frameIndex, c.frame);
        player->indicator->get_animation()->update(2.5);
        EXPECT_FALSE(player->indicator->get_animation()->get_finished()) << "it loops";
        EXPECT_EQ(player->indicator->get_animation()->frameIndex, c.frame);
    }
}

// The full name is the shield prefix, the plain name and the sense, put together when asked for.
// The shield is up when the cooldown is 0 or below, so 0 and -2 give the prefix while 1 and 5 do
// not. A change of turn or cooldown does not rename an animation that is already playing; it has
// to be played again.
TEST_F(ActorTest, AnimationNamesFollowTheSenseAndTheShield) {
    auto player = h->player(3, 1, corridor());
    struct Case {
        const char* label;
        std::int32_t turn;
        double cooldown;
        const char* walk;
    } cases[] = {
        {"clockwise, no shield", 1, 1, "walk_clockwise"},
        {"anticlockwise, no shield", -1, 1, "walk_counterclockwise"},
        {"clockwise, shield up", 1, 0, "shielded_walk_clockwise"},
        {"anticlockwise, shield up (below 0)", -1, -2, "shielded_walk_counterclockwise"},
        {"shield broken", 1, 5, "walk_clockwise"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        player->setTurn(c.turn, 0);
        player->invulnerable_cooldown = c.cooldown;
        EXPECT_EQ(player->animationName("walk"), c.walk);
    }
}

// With the mask at none the player waits: no countdown, no step; its
// sprite still follows it and its invulnerability still runs down.
TEST_F(ActorTest, PlayerWithNoCollisionMaskNeitherCountsDownNorSteps) {
    auto player = h->player(3, 1, corridor());
    player->set_allowCollisions(PxObject::NONE);
    // The 30 steps below last exactly 0.5 s, so the window runs out just as they end.
    player->invulnerable_duration = 0.5;
    int steps = 0;
    player->onstep = [&] { ++steps; };
    h->steps(30);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(player->time, 0);
    EXPECT_EQ(player->x, 24);
    EXPECT_NEAR(player->invulnerable_duration, 0, 1e-9);
    // Moves the player by hand to show that the sprite is placed again in each update: 40 - 4 = 36
    // and 16 - 4 = 12, with the angle copied as well.
    player->setPosition(40, 16);
    player->set_angle(90);
    h->step();
    EXPECT_EQ(player->sprite->x, 36);
    EXPECT_EQ(player->sprite->y, 12);
    EXPECT_EQ(player->sprite->angle, 90);
    // Any other mask but ANY holds it too.
    player->setPosition(24, 8);
    player->set_angle(0);
    // Clearing a single side still holds the player, because the gate asks for the whole of ANY
    // and not merely for a mask that is not zero.
    player->set_allowCollisions(PxObject::ANY & ~0x0001);
    h->steps(5);
    EXPECT_EQ(steps, 0);
    // The countdown stayed at 0 while the player was held, so the very next update takes a step.
    player->set_allowCollisions(PxObject::ANY);
    h->step();
    EXPECT_EQ(steps, 1);
}

TEST_F(ActorTest, EveryStepStartsWithAtLeastTheInvulnerableFrames) {
    auto player = h->player(3, 1, corridor());
    h->step();
    // The step raises the window to 0.1 s, and the same update then takes its own frame off it.
    EXPECT_NEAR(player->invulnerable_duration, 0.1 - PLAYER_FRAME, 1e-9);
    player->invulnerable_duration = 0.4;
    // Raises the window to the minimum and never shortens it, so a step taken during the longer
    // window after a hit does not cut that window down.
    player->do_i_frames();
    EXPECT_EQ(player->invulnerable_duration, 0.4) << "a longer window is kept";
    int framesInvulnerable = 0;
    player->invulnerable_duration = 0;
    player->do_i_frames();
    for (int i = 0; i < 10; ++i) {
        if (player->invulnerable_duration > 0) ++framesInvulnerable;
        player->update(PLAYER_FRAME);
        // With the mask at none no later step can refresh the window, so the count measures a
        // single one: 0.1 s is six frames of 1/60 s.
        player->set_allowCollisions(PxObject::NONE);
    }
    EXPECT_GE(framesInvulnerable, 6) << "0.1 s at 60 steps a second";
}

// At 0.2 s a step and 20 frames a second, the walk shows 0.2 * 20 = 4 frames a step, one full
// cycle for each tile. The interval and the frame rates are separate settings, so changing one
// alone would put the feet out of time with the movement.
TEST_F(ActorTest, SpeedyBootsMakeAStepLastAFifthOfASecondAndTheWalkTwentyFrames) {
    auto player = h->player(1, 1, corridor());
    // What the play state does on the pickup.
    player->items.push_back("SpeedyBoots");
    player->interval = 0.2;
    for (const char* name : {"walk_clockwise", "walk_counterclockwise", "shielded_walk_clockwise",
                             "shielded_walk_counterclockwise"})
        player->sprite->get_animation()->getByName(name)->set_frameRate(20);
    std::vector<double> starts;
    player->onstep = [&] { starts.push_back(h->seconds()); };
    std::vector<std::int32_t> frames{player->sprite->get_animation()->frameIndex};
    for (int i = 0; i < 60; ++i) {
        h->step();
        frames.push_back(player->sprite->get_animation()->frameIndex);
    }
    ASSERT_GE(starts.size(), 3u);
    // A step can start only on an update, so the moments recorded may be off by one frame.
    // Measuring across two steps gives 0.4 s with the error still held to that one frame.
    EXPECT_NEAR(starts[2] - starts[0], 0.4, PLAYER_FRAME + 1e-9);
    EXPECT_NEAR(player->_currentInterval, 0.2, PLAYER_FRAME);
    // 20 frames in a second of steps (a sum of 60 steps' times may fall a
    // hair short of the last frame's time).
    int changes = 0;
    // Counting changes is enough to count frames: neighbours in the four-frame cycle differ, and
    // at 60 steps a second an animation of 20 frames a second cannot skip one between two samples.
    for (std::size_t i = 1; i < frames.size(); ++i) changes += frames[i] != frames[i - 1];
    EXPECT_GE(changes, 19);
    EXPECT_LE(changes, 20);
}

// A grid test also writes: a wall it finds for the first time is set to 3 and added to explored.
// Testing a cell is therefore not free of effects, and an extra call on a new wall would change
// the player's count.
TEST_F(ActorTest, ANewWallCellCountsOnceInExplored) {
    auto grid = gridFromText({"......", "....#.", "######"});
    auto player = h->player(0, 1, grid);
    h->runUntil(0.55);
    // Steps from (0, 1): the floor under (1, 1), under (2, 1), under (3, 1).
    EXPECT_EQ(gridToText(*grid, 6, 3)[2], "#333##");
    EXPECT_EQ(player->explored, 3);
    const std::int32_t before = player->explored;
    EXPECT_TRUE(player->test(1, 2));
    EXPECT_TRUE(player->test(2, 2));
    EXPECT_EQ(player->explored, before) << "touching again does not count";
    // Empty cells and cells outside the grid, here x = -1 and x = 6 in a room six wide, give false
    // and leave the count alone.
    EXPECT_FALSE(player->test(0, 0));
    EXPECT_FALSE(player->test(-1, 2));
    EXPECT_FALSE(player->test(6, 2));
    EXPECT_EQ(player->explored, before);
    // Every wall value but 3 is new to the player.
    grid->set(0, 0, WallGrid::REVEALED);
    grid->set(1, 0, WallGrid::MAPPED);
    EXPECT_TRUE(player->test(0, 0));
    EXPECT_TRUE(player->test(1, 0));
    EXPECT_EQ(player->explored, before + 2);
    EXPECT_EQ(grid->cell(0, 0), WallGrid::EXPLORED);
    EXPECT_EQ(grid->cell(1, 0), WallGrid::EXPLORED);
}

// The cell three above the player is the first wall on the way up, so pausing aims there and the
// indicator shows 3. The search uses the same marking test as walking does, which is why aiming
// alone raises explored to 1.
TEST_F(ActorTest, TheJumpAimMarksTheWallItFinds) {
    auto grid = gridFromText({"......", "......", "......", "......", "######"});
    grid->set(1, 0, WallGrid::WALL);
    auto player = h->player(1, 3, grid);
    player->items = {"JumpyBoots"};
    // The player has not stepped yet, so it has no goal of its own; the pause is given the tile it
    // stands on, (1, 3) in pixels.
    player->goal = PixelPoint{8, 24};
    player->pause();
    EXPECT_EQ(grid->cell(1, 0), WallGrid::EXPLORED);
    EXPECT_EQ(player->explored, 1);
    EXPECT_EQ(animationOf(*player->indicator), "3_clockwise");
}

TEST_F(ActorTest, AGridTestHidesTheIndicatorAtOnce) {
    auto player = h->player(1, 1, corridor());
    // Holds the player still. A step would test the grid and hide the indicator before the test
    // does so itself.
    player->set_allowCollisions(PxObject::NONE);
    player->indicate("1");
    h->steps(10);
    ASSERT_NEAR(player->indicator->alpha, 1, 1e-9);
    player->test(0, 0);
    EXPECT_EQ(player->indicator->alpha, 0);
    EXPECT_FALSE(player->indicator_fade->active);
    // A fade still running is stopped, not only overruled for a frame.
    player->indicate("1");
    // Two steps leave the fade partly done. If the tween were still running after the grid test,
    // the six steps that follow would raise the alpha again.
    h->steps(2);
    ASSERT_GT(player->indicator->alpha, 0);
    player->test(0, 0);
    h->steps(6);
    EXPECT_EQ(player->indicator->alpha, 0);
}

TEST_F(ActorTest, ALandingSoundsShakesAndReportsLandingThenStep) {
    auto player = h->player(1, 1, corridor());
    std::vector<std::string> calls;
    player->onland = [&] { calls.push_back("land"); };
    player->onstep = [&] { calls.push_back("step"); };
    player->land();
    // Checked before the clock moves, since the player would go on to take steps of its own and
    // add to the list.
    EXPECT_EQ(calls, (std::vector<std::string>{"land", "step"}));
    EXPECT_EQ(h->playing(Player::LAND_SOUND), 1);
    ASSERT_NE(PxG::camera, nullptr);
    EXPECT_DOUBLE_EQ(PxG::camera->_fxShakeIntensity, 0.01);
    EXPECT_DOUBLE_EQ(PxG::camera->_fxShakeDuration, 0.15);
    // The sound ends on the harness's clock.
    h->runUntil(h->seconds() + 0.5);
    EXPECT_EQ(h->playing(Player::LAND_SOUND), 0);
}

// The emitter is moved before the burst: the tile (2, 1) is at (16, 8) and its centre at (20, 12).
TEST_F(ActorTest, DustBurstsFifteenParticlesFromTheMidpoint) {
    auto player = h->player(2, 1, corridor());
    player->dust(nullptr);
    EXPECT_TRUE(player->emitter->emitting);
    EXPECT_TRUE(player->emitter->_explode);
    EXPECT_EQ(player->emitter->_quantity, 15);
    EXPECT_EQ(player->emitter->x, 20);
    EXPECT_EQ(player->emitter->y, 12);
    EXPECT_EQ(player->emitter->frequency, 1.0);
}

// The centre is that of the 8 px tile, 4 px from the corner, and not that of the 6 px hit box,
// which would give 3. A point passed in is filled and returned; without one the point comes from
// the pool, and the caller has to put it back.
TEST_F(ActorTest, PlayerMidpointIsTheCentreOfItsTile) {
    auto player = h->player(2, 1, corridor());
    player->setPosition(17.5, 3);
    auto mid = player->getMidpoint();
    EXPECT_EQ(mid->x, 21.5);
    EXPECT_EQ(mid->y, 7);
    auto given = PxPoint::get(-1, -1);
    EXPECT_EQ(player->getMidpoint(given), given);
    EXPECT_EQ(given->x, 21.5);
    mid->put();
    given->put();
}

// Probe points: walking 8 ahead (and 5 into the surface), jumping 4 ahead
// (5 along the direction and 6 towards the wall jumped to), paused none.
// A jump leaves its surface straight out (direction -n), so only a jump
// off a wall puts the surface's x into the point.
TEST_F(ActorTest, ProbePointsLieAheadByTheStateOfThePlayer) {
    // The player's centre is (20, 20). Walking right, the mid probe is 20 + 8 = 28 and the down
    // probe lies 5 lower. Jumping off the right-hand wall, the down probe is 20 - 5 - 6 = 9
    // across, as direction and -n both point left, while the mid probe still runs 4 px along the
    // wall by the turn and not by the direction.
    struct Case {
        const char* label;
        std::int32_t turn;
        double angle;
        const char* state;
        PixelPoint mid, down;
        bool straightOut;  // jumping: direction set as a jump sets it
    } cases[] = {
        {"walking right on a floor", 1, 0, "walk", {28, 20}, {28, 25}, false},
        {"walking left on a floor", -1, 0, "walk", {12, 20}, {12, 25}, false},
        {"walking up a right-hand wall", 1, -90, "walk", {20, 12}, {25, 12}, false},
        {"paused", 1, 0, "paused", {20, 20}, {20, 20}, false},
        {"jumping off a floor", 1, 0, "jump", {24, 20}, {25, 14}, false},
        {"jumping off a ceiling, anticlockwise", -1, 180, "jump", {24, 20}, {25, 26}, false},
        {"jumping off a right-hand wall", 1, -90, "jump", {20, 16}, {9, 20}, true},
        {"jumping off a right-hand wall, anticlockwise", -1, -90, "jump", {20, 24}, {9, 20}, true},
        {"jumping off a left-hand wall", 1, 90, "jump", {20, 24}, {31, 20}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto player = world.player(2, 2, corridor(), c.angle, c.turn);
        // No step has run yet, so the surface vector is set by hand; the probes read it and would
        // otherwise have no surface to measure from.
        player->n = Crawler::surfaceVector(c.angle);
        if (c.straightOut) player->direction = {-player->n.x, -player->n.y};
        if (std::string(c.state) == "paused") player->pausing = true;
        // The jump is recognised by the animation the sprite is playing, so starting the animation
        // is all it takes to get the jumping distances. Renaming it would move the probes.
        if (std::string(c.state) == "jump") player->sprite->get_animation()->play("jump_clockwise");
        auto mid = player->getForwardMidPoint();
        auto down = player->getForwardDownPoint();
        EXPECT_NEAR(mid->x, c.mid.x, 1e-9);
        EXPECT_NEAR(mid->y, c.mid.y, 1e-9);
        EXPECT_NEAR(down->x, c.down.x, 1e-9);
        EXPECT_NEAR(down->y, c.down.y, 1e-9);
        mid->put();
        down->put();
    }
}

// With two entries the index for walking is past the end and reads as 0, so both probes fall back
// to the player's centre at (20, 20).
TEST_F(ActorTest, ProbeDistancesMissingFromShortListsCountAsZero) {
    auto player = h->player(2, 2, corridor());
    player->n = {0, 1};
    // Walking reads the third entry: lists of two hold none.
    player->push_distances_mid = {0, 4};
    player->push_distances_down = {0, 5};
    player->push_vertical_down = {0, 6};
    auto mid = player->getForwardMidPoint();
    auto down = player->getForwardDownPoint();
    EXPECT_EQ(mid->x, 20);
    EXPECT_EQ(down->x, 20);
    EXPECT_EQ(down->y, 20);
    mid->put();
    down->put();
}

// Two conditions must hold for a hit to be absorbed: the boots among the items and a cooldown of 0
// or below. Saving sets the cooldown to 0 and a hit sets it to 5, so the cooldown works as a flag
// that the next save clears and not as a timer.
TEST_F(ActorTest, TheShieldComesUpAtASaveAndTakesOneHit) {
    auto player = h->player(2, 1, corridor());
    EXPECT_FALSE(player->do_invulnerable()) << "no boots";
    player->items = {"SturdyBoots"};
    EXPECT_FALSE(player->do_invulnerable()) << "boots, but no save yet";
    player->save();
    EXPECT_EQ(player->invulnerable_cooldown, 0);
    EXPECT_EQ(h->playing(Player::SHIELD_UP_SOUND), 1);
    EXPECT_EQ(player->getShielded(), "shielded_");
    EXPECT_TRUE(player->do_invulnerable());
    EXPECT_EQ(player->invulnerable_duration, 0.5);
    EXPECT_EQ(player->invulnerable_cooldown, 5);
    EXPECT_EQ(h->playing(Player::SHIELD_DOWN_SOUND), 1);
    EXPECT_FALSE(player->do_invulnerable()) << "a second hit before the next save";
    h->runUntil(3);
    EXPECT_EQ(player->invulnerable_cooldown, 5) << "nothing counts the cooldown down";
    player->save();
    EXPECT_TRUE(player->do_invulnerable()) << "up again at the next save";
    // A save with the shield up plays nothing.
    h->runUntil(h->seconds() + 0.5);
    player->invulnerable_cooldown = 0;
    player->save();
    EXPECT_EQ(h->playing(Player::SHIELD_UP_SOUND), 0);
}

// A hit switches the sprite to the unshielded animation at the same
// position in its cycle; a name without the shield stops the animation.
TEST_F(ActorTest, AShieldBreakKeepsTheWalkFrame) {
    auto player = h->player(2, 1, corridor());
    player->items = {"SturdyBoots"};
    player->save();
    auto& animation = player->sprite->get_animation();
    animation->play("shielded_walk_counterclockwise");
    // Frame 2 of the cycle is sheet frame 24 + 2 = 26. After the break the same place in the
    // unshielded cycle is 8 + 2 = 10, so the walk goes on without jumping back to its first frame.
    animation->get_curAnim()->set_curFrame(2);
    ASSERT_EQ(animation->frameIndex, 26);
    ASSERT_TRUE(player->do_invulnerable());
    EXPECT_EQ(animationOf(*player->sprite), "walk_counterclockwise");
    EXPECT_EQ(animation->get_curAnim()->curFrame, 2);
    EXPECT_EQ(animation->frameIndex, 10);

    // The hit left the cooldown at 5, so the shield has to be raised again before a second one can
    // be absorbed.
    player->save();
    animation->play("wait_clockwise");
    ASSERT_TRUE(player->do_invulnerable());
    EXPECT_EQ(animation->get_name(), std::nullopt);
}

TEST_F(ActorTest, CancelDropsTheAimAndKeepsThePlayerStopped) {
    // A floor on row 10 and a ceiling on row 6 give the player on row 9 something to jump to, so
    // the pause sets up a real aim for cancel to drop.
    std::vector<std::string> rows(11, "............");
    rows[6] = rows[10] = "############";
    auto player = h->player(2, 9, gridFromText(rows));
    player->items = {"JumpyBoots", "GravityBoots"};
    // Starts a walk to the next tile, x = 24. The pause comes while that step is under way, and
    // the player finishes it before standing still.
    h->step();
    player->pause();
    ASSERT_TRUE(player->jumping);
    player->cancel();
    EXPECT_FALSE(player->jumping);
    EXPECT_FALSE(player->gravity);
    EXPECT_FALSE(player->tryjump);
    EXPECT_FALSE(player->jump_goal.has_value());
    h->runUntil(1);
    EXPECT_TRUE(player->ispaused());
    EXPECT_EQ(player->x, 24);
    EXPECT_EQ(player->indicator->alpha, 0);
    // With no aim left, leaving the pause continues the walk. The y of 72 is row 9, so the player
    // is still on the lower floor.
    player->unpause();
    h->runUntil(1.3);
    EXPECT_EQ(player->y, 72) << "walks on instead of jumping";
    EXPECT_GT(player->x, 24);
}

TEST_F(ActorTest, APlayerDeathFadesTheIndicatorOut) {
    auto player = h->player(2, 1, corridor());
    // Keeps the player from stepping, as a step's grid test would hide the indicator at once and
    // there would be no fade to see.
    player->set_allowCollisions(PxObject::NONE);
    player->indicate("1");
    h->steps(10);
    ASSERT_NEAR(player->indicator->alpha, 1, 1e-9);
    player->die();
    EXPECT_FALSE(player->alive);
    h->steps(10);
    EXPECT_NEAR(player->indicator->alpha, 0, 1e-9);
}

// The save snapshot: the player's own fields, its position snapped to the
// nearest tile, copies of its lists and of the grid.
TEST_F(ActorTest, SaveSnapshotsThePlayerWithItsPositionOnItsTile) {
    auto grid = gridFromText({"#. ", "3.#"});
    auto player = h->player(0, 0, grid, 90, -1);
    // Rounds to the nearest tile and not down: 19.9 / 8 is about 2.49 and gives tile 2, while 12.1
    // / 8 is about 1.51 and also gives tile 2. Both coordinates are therefore saved as 16.
    player->setPosition(19.9, 12.1);
    player->items = {"JumpyBoots", "SpeedyBoots"};
    player->explored = 7;
    player->escaped_dungeon = true;
    player->showed_map = true;
    player->song = "mothlight of freedom";
    player->stomped.push_back(lang::Dynamic::object({{"x", 8}, {"y", 16}}));
    auto record = player->save();
    EXPECT_EQ(record.field("x").asFloat(), 16);
    EXPECT_EQ(record.field("y").asFloat(), 16);
    EXPECT_EQ(record.field("turn").asInt(), -1);
    EXPECT_EQ(record.field("explored").asInt(), 7);
    EXPECT_EQ(record.field("escaped_dungeon").asBool(), true);
    EXPECT_EQ(record.field("showed_map").asBool(), true);
    EXPECT_EQ(record.field("showed_exit").asBool(), false);
    EXPECT_EQ(record.field("showed_compass").asBool(), false);
    EXPECT_EQ(record.field("song").asString(), "mothlight of freedom");
    EXPECT_EQ(record.field("items").toString(), "[JumpyBoots,SpeedyBoots]");
    EXPECT_EQ(record.field("songs").toString(), "[mothlight of freedom,venom gland and liberty]");
    EXPECT_EQ(record.field("stomped").asArray()->size(), 1u);
    EXPECT_EQ(record.field("smashed").asArray()->size(), 0u);
    // The grid is written column by column, so the first index is x. Column 0 holds the wall and
    // the explored cell, column 1 two empty cells, and column 2 the blank, saved as null, above a
    // wall.
    EXPECT_EQ(record.field("solids").toString(), "[[1,3],[0,0],[null,1]]");
    // Copies: later changes do not reach the record.
    player->items.push_back("SmashyBoots");
    player->stomped.clear();
    // Changes a cell inside a column, which shows that the columns are copied too. A copy of the
    // outer list alone would now read 1 in the second column.
    grid->set(1, 0, WallGrid::WALL);
    EXPECT_EQ(record.field("items").asArray()->size(), 2u);
    EXPECT_EQ(record.field("stomped").asArray()->size(), 1u);
    EXPECT_EQ(record.field("solids").toString(), "[[1,3],[0,0],[null,1]]");
}

// Each grid leads to another kind of step: open floor ahead, a wall ahead, a floor that ends, a
// ceiling in reach, and nothing overhead to land on.
TEST_F(ActorTest, EveryKindOfStepStartsWithTheInvulnerableFrames) {
    struct Case {
        const char* label;
        std::vector<std::string> grid;
        std::vector<std::string> items;
        bool stop;
    } cases[] = {
        {"flat", {"......", "######"}, {}, false},
        {"inner corner", {"..#...", "######"}, {}, false},
        {"outer corner", {"......", "##...."}, {}, false},
        {"jump", {"######", "......", "......", "######"}, {"JumpyBoots"}, true},
        {"hop", {"......", "......", "......", "......", "......", "######"}, {"JumpyBoots", "GravityBoots"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        // The row above the last one is the tile that stands on the floor, whatever the height of
        // the grid.
        auto player = world.player(1, static_cast<std::int32_t>(c.grid.size()) - 2, gridFromText(c.grid));
        player->items = c.items;
        if (c.stop) {
            // Pausing picks the aim and leaving the pause commits to it, so the next step is the
            // jump or the hop and not a walk.
            player->pause();
            player->unpause();
        }
        player->set_allowCollisions(PxObject::NONE);
        // Calls the base update directly. The mask is checked in the player's own update, so the
        // step is taken even at none, and no frame is taken off the window before it is compared.
        player->Crawler::update(0);
        EXPECT_EQ(player->invulnerable_duration, Constants::I_FRAMES);
    }
}

TEST_F(ActorTest, PlayerEmitterHoldsFiftySmokeParticles) {
    auto player = h->player(3, 1, corridor());
    auto emitter = player->emitter;
    EXPECT_EQ(emitter->maxSize, 50);
    // The particles are made in advance, so the length is already at its maximum before the first
    // burst.
    EXPECT_EQ(emitter->length, 50);
    EXPECT_EQ(emitter->launchMode, PxEmitterMode::CIRCLE);
    EXPECT_EQ(emitter->speed.start.min, 25);
    EXPECT_EQ(emitter->speed.start.max, 25);
    EXPECT_EQ(emitter->lifespan.min, 0.1);
    EXPECT_EQ(emitter->lifespan.max, 0.5);
    // A particle starts at a scale between 2 and 1 and shrinks to one between 0.5 and 0.25 over
    // its life.
    EXPECT_EQ(emitter->scale->start.min->x, 2);
    EXPECT_EQ(emitter->scale->start.max->x, 1);
    EXPECT_EQ(emitter->scale->end.min->y, 0.5);
    EXPECT_EQ(emitter->scale->end.max->y, 0.25);
    EXPECT_EQ(emitter->x, 32) << "made at (x + 8, y + 8)";
    EXPECT_EQ(emitter->y, 16);
}

TEST_F(ActorTest, ThePushSoundIsLoadedIntoTheSoundEffectsAndReleasedWithThePlayer) {
    auto player = h->player(3, 1, corridor());
    // Keeps its own reference, because destroying the player clears push_sound and the state of
    // the sound is examined afterwards.
    auto sound = player->push_sound;
    EXPECT_EQ(sound->_sound, platform::Assets::getSound(Player::PUSH_SOUND));
    EXPECT_EQ(sound->get_group(), PxG::sound->defaultSoundGroup);
    player->destroy();
    EXPECT_EQ(player->push_sound, nullptr);
    EXPECT_EQ(sound->get_group(), nullptr);
    EXPECT_EQ(sound->_transform, nullptr) << "destroyed";
    EXPECT_FALSE(player->exists);
    // The group's list must let go of the sound as well; otherwise each player made and destroyed
    // would leave a dead entry in it.
    EXPECT_EQ(std::count(PxG::sound->defaultSoundGroup->sounds.begin(), PxG::sound->defaultSoundGroup->sounds.end(),
                         sound),
              0);
}

TEST_F(ActorTest, APlayerBuiltWithoutASoundFrontEndHasAPushSoundInNoGroup) {
    auto saved = PxG::sound;
    PxG::sound = nullptr;
    // Built directly and destroyed before the front end is put back, so both construction and
    // destruction run with no sound front end.
    auto player = lang::make<Player>(8.0, 8.0, corridor(), "small.png");
    EXPECT_NE(player->push_sound, nullptr);
    EXPECT_EQ(player->push_sound->get_group(), nullptr);
    player->destroy();
    PxG::sound = saved;
}

// A grid test looks at the blocks and at the grid. Without blocks the floor cell is still found;
// without a grid the answer is false, the same as for an empty cell.
TEST_F(ActorTest, APlayerWithNoBlocksOrNoGridFindsNoWall) {
    auto player = h->player(3, 1, corridor());
    player->pushable = nullptr;
    EXPECT_TRUE(player->test(3, 2));
    player->solids = nullptr;
    EXPECT_FALSE(player->test(3, 2));
}

// A push sets the block's sense to the player's and keeps the block's own
// angle: it moves along its own surface the way the player goes.
TEST_F(ActorTest, APushTurnsTheBlockToThePlayersSense) {
    auto grid = gridFromText({"........", "########"});
    // The block starts with the opposite sense to the player's, so the turn of 1 checked below can
    // come only from the push.
    auto block = h->block(3, 0, grid, "Normal", 2, 0, -1);
    auto player = h->player(1, 0, grid);
    player->items = {"PushyBoots"};
    // The push happens inside the grid test. The block at x = 24 gets the next tile, 32, as its
    // goal, and the cell it is leaving is reported free in the same call, so the player can follow
    // at once.
    EXPECT_TRUE(player->test(3, 0) == false) << "the block's cell is free once pushed";
    EXPECT_EQ(block->turn, 1);
    EXPECT_EQ(block->direction, (TilePoint{1, 0}));
    EXPECT_EQ(block->goal, (PixelPoint{32, 0}));
    EXPECT_EQ(block->angle, 0);
}
