// The hidden bomb: its cycle with the play state's animations (the warning
// flash and fade on the global tweens, the explosion that hurts until
// graphic frame 4), its delay, its shared sound heard once and only on
// screen, and its fades outliving it safely.

#include "tests/source/actors/ActorHarness.h"

#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/actors/Surprise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using actortest::ActorHarness;

namespace {

std::string animationOf(Surprise& bomb) {
    const auto name = bomb.get_animation()->get_name();
    return name ? *name : "";
}

bool hurts(Surprise& bomb) { return bomb.allowCollisions != PxObject::NONE; }

// Fixed steps until `done`, for at most 10 s of game time.
template <class Done>
bool stepUntil(ActorHarness& world, Done done) {
    const double end = world.seconds() + 10;
    while (!done()) {
        if (world.seconds() >= end) return false;
        world.step();
    }
    return true;
}

// When things happened in a run of fixed steps, in seconds.
struct Cycle {
    std::optional<double> warned, exploded, harmless, rested;
    double warnedAt = 0;  // `time` when the warning was given
};

}  // namespace

// Interval 3: the warning when 1.9 s are left (1.1 s into the cycle), the
// explosion after 3 s, harmful for 0.3 s (until graphic frame 4), 0.6 s
// long, then the next cycle.
TEST(Surprise, OneCycleWithThePlayStatesAnimations) {
    ActorHarness world;
    auto bomb = world.surprise(40, 40, 3);
    world.step();
    ASSERT_EQ(animationOf(*bomb), Surprise::IDLE) << "the first update rests";
    EXPECT_DOUBLE_EQ(bomb->time, 3);
    const double start = world.seconds();
    Cycle c;
    while (world.seconds() < 5 && !c.rested) {
        world.step();
        const double t = world.seconds() - start;
        if (!c.warned && bomb->warned) {
            c.warned = t;
            c.warnedAt = bomb->time;
        }
        if (!c.exploded && hurts(*bomb)) c.exploded = t;
        if (c.exploded && !c.harmless && !hurts(*bomb)) c.harmless = t;
        if (c.harmless && animationOf(*bomb) == Surprise::IDLE) c.rested = t;
    }
    ASSERT_TRUE(c.warned && c.exploded && c.harmless && c.rested);
    EXPECT_LE(c.warnedAt, 1.9);
    EXPECT_GT(c.warnedAt, 1.9 - ActorHarness::STEP);
    EXPECT_NEAR(*c.warned, 1.1, ActorHarness::STEP);
    // The countdown starts on the update after the rest, and the explosion
    // on the update after the countdown ends.
    EXPECT_GE(*c.exploded, 3);
    EXPECT_LE(*c.exploded, 3 + 2.5 * ActorHarness::STEP);
    EXPECT_NEAR(*c.harmless - *c.exploded, 0.3, 1.5 * ActorHarness::STEP);
    EXPECT_NEAR(*c.rested - *c.exploded, 0.6, 1.5 * ActorHarness::STEP);
    EXPECT_FALSE(bomb->warned);
    EXPECT_GT(bomb->time, 3 - 2 * ActorHarness::STEP) << "the remainder of the last cycle kept";
    EXPECT_EQ(bomb->x, 40);
    EXPECT_EQ(bomb->y, 40);
}

// The warning flashes in over 0.1 s, then fades out over half the interval,
// through the sprite's alpha, on the global tweens.
TEST(Surprise, WarningFlashesThenFades) {
    ActorHarness world;
    auto bomb = world.surprise(40, 40, 3);
    ASSERT_TRUE(stepUntil(world, [&] { return bomb->warned; }));
    auto& warning = *bomb->warning;
    EXPECT_LT(warning.alpha, 0.2);
    world.runUntil(world.seconds() + 0.1 + ActorHarness::STEP);
    EXPECT_GT(warning.alpha, 0.9);
    world.runUntil(world.seconds() + 0.75);
    EXPECT_NEAR(warning.alpha, 0.5, 0.05) << "half-way through the 1.5 s fade";
    world.runUntil(world.seconds() + 0.8);
    EXPECT_EQ(warning.alpha, 0);
}

// A delay of 2 s: the first cycle starts on the first update after it has
// run out.
TEST(Surprise, DelayPutsOffTheFirstCycle) {
    struct Case {
        const char* label;
        double delay;
        std::vector<double> updates;
        std::size_t restsAt;  // index of the update that rests first
    } cases[] = {
        {"2 s in halves", 2, {0.5, 0.5, 0.5, 0.5, 0.5}, 4},
        {"2 s, a long last frame", 2, {1.5, 0.7, 0.1}, 2},
        {"none", 0, {0.1}, 0},
        {"not a number: none", std::numeric_limits<double>::quiet_NaN(), {0.1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto bomb = world.surprise(40, 40, 3, c.delay);
        for (std::size_t i = 0; i < c.updates.size(); ++i) {
            world.advance(c.updates[i]);
            EXPECT_EQ(animationOf(*bomb), i < c.restsAt ? "" : Surprise::IDLE) << "update " << i;
        }
        EXPECT_DOUBLE_EQ(bomb->time, 3);
    }
}

// A short interval puts the warning threshold at or below 0: the warning
// comes only from an update that crosses it.
TEST(Surprise, ShortIntervalsWarnOnlyWhenAnUpdateCrossesTheThreshold) {
    struct Case {
        const char* label;
        double interval, step;
        bool warned;
    } cases[] = {
        {"0.15 in one update of 0.2", 0.15, 0.2, true},
        {"0.12 (threshold -0.02) by 0.05: ends at -0.03", 0.12, 0.05, true},
        {"0.12 by 0.04: ends at 0", 0.12, 0.04, false},
        {"0.3 (threshold 0.1) by 0.1", 0.3, 0.1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto bomb = world.surprise(40, 40, c.interval);
        world.advance(c.step);  // rests
        bool warned = false;
        for (int i = 0; i < 100 && !hurts(*bomb); ++i) {
            world.advance(c.step);
            warned = warned || bomb->warned;
        }
        ASSERT_TRUE(hurts(*bomb));
        EXPECT_EQ(warned, c.warned);
    }
}

// Two bombs sharing the sound: the first plays it at its place, the
// second, going off while it plays, leaves it playing on; a bomb off screen
// goes off silently.
TEST(Surprise, TheSharedSoundPlaysOnceAndOnlyOnScreen) {
    ActorHarness world;
    auto first = world.surprise(40, 40, 1);
    auto second = world.surprise(48, 40, 1, 0.05);
    auto sound = world.explosionSound();
    PxG::camera->target = world.dummy(100, 40);
    ASSERT_TRUE(stepUntil(world, [&] { return hurts(*first); }));
    ASSERT_TRUE(sound->get_playing());
    // Heard at the bomb from the camera's target, panned, within a screen's
    // width.
    EXPECT_EQ(sound->x, 40);
    EXPECT_EQ(sound->y, 40);
    EXPECT_EQ(sound->_target.lock(), PxG::camera->target);
    EXPECT_EQ(sound->_radius, PxG::width);
    EXPECT_TRUE(sound->_proximityPan);
    const double started = world.seconds();
    ASSERT_TRUE(stepUntil(world, [&] { return hurts(*second); }));
    ASSERT_GT(world.seconds(), started);
    EXPECT_GT(sound->get_time(), 0) << "not restarted";
    EXPECT_EQ(world.playing("assets/sounds/surprise.wav"), 1);

    ActorHarness away;
    auto far = away.surprise(400, 40, 1);
    ASSERT_TRUE(stepUntil(away, [&] { return hurts(*far); }));
    EXPECT_FALSE(away.explosionSound()->get_playing());
    EXPECT_EQ(animationOf(*far), Surprise::EXPLODE);
}

// An interval that is not a number: no warning, and a new explosion as
// soon as each ends.
TEST(Surprise, AMissingIntervalExplodesOverAndOver) {
    ActorHarness world;
    auto bomb = world.surprise(40, 40, std::numeric_limits<double>::quiet_NaN());
    int explosions = 0;
    bool was = false;
    for (int i = 0; i < 120; ++i) {
        world.step();
        if (hurts(*bomb) && !was) ++explosions;
        was = hurts(*bomb);
        EXPECT_FALSE(bomb->warned);
    }
    EXPECT_GE(explosions, 2);
}

// The fades run on the global tweens after the bomb and its warning are
// gone with their region, or after the global tweens were cleared.
TEST(Surprise, FadesOutliveTheBombSafely) {
    struct Case {
        const char* label;
        double after;  // seconds into the warning
        bool clearGlobal;
        bool keepWarning;  // someone still holds the destroyed warning
    } cases[] = {
        {"gone during the flash", 0.05, false, false},
        {"gone during the fade", 0.5, false, false},
        {"gone during the fade, its warning still held", 0.5, false, true},
        {"global tweens cleared during the flash", 0.05, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto bomb = world.surprise(40, 40, 3);
        ASSERT_TRUE(stepUntil(world, [&] { return bomb->warned; }));
        world.runUntil(world.seconds() + c.after);
        std::weak_ptr<PxSprite> warning = bomb->warning;
        std::shared_ptr<PxSprite> held = c.keepWarning ? bomb->warning : nullptr;
        if (c.clearGlobal) {
            PxTween::globalManager->clear();
        } else {
            for (const auto& group : {world.actors, world.scene}) {
                for (const auto& member : *group->members)
                    if (member) member->destroy();
                group->clear();
            }
            bomb.reset();
        }
        if (!c.clearGlobal && !c.keepWarning)
            EXPECT_TRUE(warning.expired()) << "the running fades hold the warning weakly";
        const double alphaThen = warning.expired() ? -1 : warning.lock()->alpha;
        world.runUntil(world.seconds() + 2);
        if (c.clearGlobal) {
            // Nothing fades it any more: it keeps the look it had.
            ASSERT_FALSE(warning.expired());
            EXPECT_GT(alphaThen, 0);
            EXPECT_LT(alphaThen, 1);
            EXPECT_EQ(warning.lock()->alpha, alphaThen);
        } else if (c.keepWarning) {
            ASSERT_FALSE(warning.expired());
            EXPECT_EQ(warning.lock()->alpha, 0) << "the fade ran to its end on the held sprite";
        } else {
            EXPECT_TRUE(warning.expired());
        }
        EXPECT_TRUE(PxTween::globalManager->_tweens->empty() || c.clearGlobal) << "the fades have ended";
    }
}
