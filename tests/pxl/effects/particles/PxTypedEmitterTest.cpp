/*
 * Checks how a particle emitter launches, recycles and retires its particles, by stepping it by
 * hand and reading the members of its group. A test makes an emitter, sets its bounds, calls
 * start() and then update(), where the launching happens. An update of 0 launches a burst without
 * letting time pass, so drawn values can be read as they were at launch. The draws come from the
 * shared PxG::random, which the fixture seeds before each test and restores afterwards.
 */
#include "tests/pxl/graphics/GraphicsTestEnv.h"

#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/effects/particles/PxParticle.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRandom.h"
#include "pxl/util/helpers/PxPointRangeBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <set>
#include <vector>

namespace {

constexpr double STEP = 1.0 / 60;

// A particle class that counts its launches.
class CountingParticle : public PxParticle {
    LANG_CLASS(CountingParticle, PxParticle)
public:
    int launches = 0;
    void onEmit() override { ++launches; }

protected:
    void init() { Super::init(); }
};

}  // namespace

LANG_DEFINE_CLASS(CountingParticle, "test.particles.CountingParticle", nullptr)

namespace {

// Emitters of the 8x8 "bird" test image, with a fixed seed.
class PxTypedEmitterTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        _seed = PxG::random->get_currentSeed();
        PxG::random->set_currentSeed(4242);
    }
    // Undoes SetUp in reverse: the emitters go first and the base environment last. An emitter not
    // made by emitter() is not in _made and must be destroyed by its own test.
    void TearDown() override {
        for (auto& e : _made) e->destroy();
        PxG::random->set_currentSeed(_seed);
        GraphicsTest::TearDown();
    }

    // With zero or fewer particles nothing is loaded, which leaves an empty group that can grow on
    // demand; otherwise the group is filled up front.
    std::shared_ptr<PxTypedEmitter> emitter(std::int32_t particles = 50, double x = 0, double y = 0) {
        auto e = lang::make<PxTypedEmitter>(x, y);
        if (particles > 0) e->loadParticles(lang::Dynamic("assets/images/bird.png"), particles);
        _made.push_back(e);
        return e;
    }

    // Members stay in the group when they die, so length does not tell how many are in play; empty
    // slots and dead members are skipped here.
    static std::vector<std::shared_ptr<PxParticle>> living(const PxTypedEmitter& e) {
        std::vector<std::shared_ptr<PxParticle>> out;
        for (std::int32_t i = 0; i < e.length; ++i)
            if (auto p = e.memberAt(i); p && p->exists) out.push_back(p);
        return out;
    }

    // Updates until `done` holds; the number of updates it took (0: never
    // within `limit`).
    static int updatesUntil(PxTypedEmitter& e, const std::function<bool()>& done, int limit = 1000) {
        // `done` is asked only after an update, so a condition that already holds still costs one
        // update, and 0 is free to mean never.
        for (int i = 1; i <= limit; ++i) {
            e.update(STEP);
            if (done()) return i;
        }
        return 0;
    }

private:
    std::int32_t _seed = 1;
    std::vector<std::shared_ptr<PxTypedEmitter>> _made;
};

}  // namespace

TEST_F(PxTypedEmitterTest, IsOutOfPlayUntilStarted) {
    auto e = emitter();
    EXPECT_FALSE(e->exists);
    EXPECT_EQ(e->length, 50);
    EXPECT_EQ(e->maxSize, 50);
    EXPECT_TRUE(living(*e).empty());
    e->start();
    EXPECT_TRUE(e->exists);
    EXPECT_TRUE(e->visible);
}

TEST_F(PxTypedEmitterTest, BurstLaunchesAllAtOnceAndKillsItselfAfterTheLongestLife) {
    auto e = emitter();
    e->start();
    e->update(STEP);
    EXPECT_EQ(living(*e).size(), 50u);
    EXPECT_FALSE(e->emitting);
    EXPECT_TRUE(e->_waitForKill);
    int kill = updatesUntil(*e, [&] { return !e->exists; });
    // 180 steps of 1/60 bring the wait to about 3 s, which is not yet over it; step 181 is.
    EXPECT_EQ(kill, 181) << "when the wait first exceeds 3 s";
    EXPECT_TRUE(living(*e).empty());
}

// The emitter ends itself once the wait after its burst exceeds the longest
// life, not when it only reaches it (steps of a quarter second add up
// exactly).
TEST_F(PxTypedEmitterTest, TheWaitMustExceedTheLongestLife) {
    auto e = emitter(5);
    e->lifespan.set(0.5);
    e->start();
    e->update(0.25);
    ASSERT_TRUE(e->_waitForKill);
    // The launching update leaves the wait at 0. These two bring it to 0.25 and 0.5, equal to the
    // life, and the next to 0.75, which ends the emitter.
    e->update(0.25);
    e->update(0.25);
    EXPECT_TRUE(e->exists) << "waited exactly the longest life";
    e->update(0.25);
    EXPECT_FALSE(e->exists);
}

TEST_F(PxTypedEmitterTest, BurstQuantities) {
    struct Case {
        const char* label;
        std::int32_t quantity;
        std::size_t launched;
    } cases[] = {{"ten of fifty", 10, 10}, {"more than the group: all of it", 80, 50}, {"zero: all", 0, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto e = emitter();
        e->start(true, 0.1, c.quantity);
        e->update(STEP);
        EXPECT_EQ(living(*e).size(), c.launched);
    }
    auto e = emitter();
    e->start(false, 0.1, 5);
    e->start(false, 0.1, 5);
    EXPECT_EQ(e->_quantity, 10) << "quantities of starts add up";
}

TEST_F(PxTypedEmitterTest, StreamLaunchesOncePerPeriod) {
    auto e = emitter();
    e->start(false, 0.5);
    EXPECT_EQ(updatesUntil(*e, [&] { return !living(*e).empty(); }), 31) << "when the timer first exceeds 0.5 s";

    auto everyUpdate = emitter();
    everyUpdate->start(false, 0);
    for (int i = 0; i < 5; ++i) everyUpdate->update(STEP);
    EXPECT_EQ(living(*everyUpdate).size(), 5u);

    // The quantity of 3 does not cut the frame short: 0.95 s holds nine full periods of 0.1 s, so
    // nine are launched, and emission is off afterwards.
    auto bounded = emitter();
    bounded->start(false, 0.1, 3);
    bounded->update(0.95);  // nine periods in one frame
    EXPECT_EQ(living(*bounded).size(), 9u) << "one per period, also past the quantity";
    EXPECT_FALSE(bounded->emitting);
}

TEST_F(PxTypedEmitterTest, NoLifespanBoundMeansNoEnd) {
    auto e = emitter(5);
    e->lifespan.set(0);
    e->start();
    for (int i = 0; i < 600; ++i) e->update(STEP);
    EXPECT_TRUE(e->exists);
    EXPECT_EQ(living(*e).size(), 5u) << "lifespan 0: they live until recycled";
    for (const auto& p : living(*e)) {
        EXPECT_FALSE(p->velocityRange->active || p->alphaRange->active || p->scaleRange->active ||
                     p->angularVelocityRange->active || p->colorRange->active);
    }
}

TEST_F(PxTypedEmitterTest, EmitterWithoutParticles) {
    auto bare = emitter(0);
    bare->start();
    bare->update(STEP);
    EXPECT_EQ(bare->length, 0);
    EXPECT_TRUE(bare->_waitForKill) << "an empty burst finishes at once";

    // With no size limit, the first launch has to make a member from particleClass. After kill()
    // the next launch finds it dead and takes it again, so length stays 1 while launches goes to
    // 2.
    auto stream = emitter(0);
    stream->particleClass = &CountingParticle::staticClass();
    stream->start(false, 0);
    stream->update(STEP);
    ASSERT_EQ(stream->length, 1) << "an unbounded group makes a particle";
    auto first = std::dynamic_pointer_cast<CountingParticle>(stream->memberAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->launches, 1);
    first->kill();
    stream->update(STEP);
    EXPECT_EQ(stream->length, 1) << "a dead particle is reused";
    EXPECT_EQ(first->launches, 2);
}

TEST_F(PxTypedEmitterTest, BurstLargerThanTheGroupRestartsTheOldest) {
    auto e = emitter(3);
    e->start(true, 0.1, 3);
    e->update(STEP);
    // Half a second is well within the life of 3 s, so no member is dead and the next burst can
    // only take a living one.
    for (int i = 0; i < 30; ++i) e->update(STEP);
    auto oldest = e->memberAt(0);
    e->start(true, 0.1, 1);
    e->update(STEP);
    // The age is STEP rather than 0 because the update that relaunches a particle also ages it.
    EXPECT_EQ(oldest->age, STEP) << "relaunched, its age started over";
    EXPECT_GT(e->memberAt(1)->age, 0.5);
}

TEST_F(PxTypedEmitterTest, LaunchVelocitiesFollowTheMode) {
    auto circle = emitter();
    circle->start();
    circle->update(0);
    double smallestAngle = 1e9, largestAngle = -1e9;
    for (const auto& p : living(*circle)) {
        double speed = std::hypot(p->velocity->x, p->velocity->y);
        EXPECT_LE(speed, 100 + 1e-9);
        double angle = std::atan2(p->velocity->y, p->velocity->x) * 180 / std::numbers::pi;
        smallestAngle = std::min(smallestAngle, angle);
        largestAngle = std::max(largestAngle, angle);
    }
    // atan2 gives -180 to 180 degrees, so values past -90 and 90 show launches towards the left on
    // both sides of the axis.
    EXPECT_LT(smallestAngle, -90);
    EXPECT_GT(largestAngle, 90) << "the whole circle";

    auto square = emitter();
    square->launchMode = PxEmitterMode::SQUARE;
    square->start();
    square->update(0);
    bool outsideCircle = false;
    for (const auto& p : living(*square)) {
        EXPECT_LE(std::fabs(p->velocity->x), 100);
        EXPECT_LE(std::fabs(p->velocity->y), 100);
        EXPECT_EQ(p->velocity->x, p->velocityRange->start->x);
        // A velocity of (80, 80) keeps each component within 100 yet has a length of about 113,
        // which a circle launch cannot have.
        outsideCircle = outsideCircle || std::hypot(p->velocity->x, p->velocity->y) > 100;
    }
    EXPECT_TRUE(outsideCircle) << "components drawn independently reach the corners";
}

TEST_F(PxTypedEmitterTest, EqualStartAndEndTurnARangeOff) {
    auto e = emitter(4);
    e->launchMode = PxEmitterMode::SQUARE;
    // The x bounds differ by 0.00000005, less than the tolerance, so start and end count as equal;
    // alpha goes from 0.5 to 0.25 and stays on.
    e->velocity->set(10, 20, 10, 20, 10.00000005, 20, 10.00000005, 20);
    e->alpha.set(0.5, 0.5, 0.25, 0.25);
    e->start();
    e->update(0);
    for (const auto& p : living(*e)) {
        EXPECT_FALSE(p->velocityRange->active) << "within 0.0000001";
        EXPECT_TRUE(p->alphaRange->active);
        EXPECT_EQ(p->alpha, 0.5);
        EXPECT_EQ(p->velocity->y, 20);
    }
}

TEST_F(PxTypedEmitterTest, ParticlesAreCentredOnTheDrawnPoint) {
    auto e = emitter(10, 30, 40);
    e->start();
    e->update(0);
    for (const auto& p : living(*e)) {
        EXPECT_EQ(p->x, 30 - 4);
        EXPECT_EQ(p->y, 40 - 4);
    }
}

TEST_F(PxTypedEmitterTest, KeepScaleRatioSkipsTheYDraws) {
    auto draw = [&](bool keep) {
        // Reseeding gives both runs the same sequence, so x, drawn later across the width of 100,
        // differs only because one run has used up fewer numbers before it.
        PxG::random->set_currentSeed(99);
        auto e = emitter(1);
        e->keepScaleRatio = keep;
        e->width = 100;
        e->scale->set(1, 1, 3, 3, 0.5, 0.5, 2, 2);
        e->start();
        e->update(0);
        auto p = e->memberAt(0);
        return std::vector<double>{p->scale->x, p->scale->y, p->x};
    };
    auto kept = draw(true), free = draw(false);
    EXPECT_EQ(kept[0], kept[1]);
    EXPECT_EQ(kept[0], free[0]) << "the first draw is the same";
    EXPECT_NE(kept[2], free[2]) << "later draws differ";

    // Without it each axis is drawn from its own bounds.
    auto e = emitter(1);
    // Lowest and highest bounds coincide, so each draw has one possible result: start (1, 5), end
    // (2, 7).
    e->scale->set(1, 5, 1, 5, 2, 7, 2, 7);
    e->start();
    e->update(0);
    const auto& range = *e->memberAt(0)->scaleRange;
    EXPECT_EQ(range.start->x, 1);
    EXPECT_EQ(range.start->y, 5);
    EXPECT_EQ(range.end->x, 2);
    EXPECT_EQ(range.end->y, 7);
}

TEST_F(PxTypedEmitterTest, IgnoringAngularVelocityTurnsByTheAngleOverALife) {
    auto e = emitter(1);
    e->ignoreAngularVelocity = true;
    e->angle.set(0, 0, 90, 90);
    e->lifespan.set(2);
    e->start();
    e->update(0);
    auto p = e->memberAt(0);
    // From 0 to 90 degrees in a life of 2 s is 45 degrees per second, held constant.
    EXPECT_EQ(p->angularVelocity, 45);
    EXPECT_FALSE(p->angularVelocityRange->active);
}

TEST_F(PxTypedEmitterTest, FocusOnCentresTheArea) {
    auto e = emitter(0);
    e->width = 10;
    e->height = 7;
    auto object = lang::make<PxObject>(90, 40, 20, 20);
    e->focusOn(object);
    // The object's middle is (100, 50). Half the width of 10 gives x 95; half the height of 7
    // would give y 46.5, but a whole 47 is expected.
    EXPECT_EQ(e->x, 95);
    EXPECT_EQ(e->y, 47);
    object->destroy();
}

TEST_F(PxTypedEmitterTest, MultipleFramesAreDrawnAtRandom) {
    auto e = lang::make<PxTypedEmitter>();
    // Made without the fixture's helper, which loads the bird image; hence the destroy() at the
    // end. Forty draws leave ample chance for each of the four frames.
    e->loadParticles(lang::Dynamic("strip"), 40, 16, true);
    std::set<std::int32_t> frames;
    for (std::int32_t i = 0; i < e->length; ++i) frames.insert(e->memberAt(i)->get_animation()->frameIndex);
    EXPECT_EQ(frames, (std::set<std::int32_t>{0, 1, 2, 3}));
    e->destroy();
}

TEST_F(PxTypedEmitterTest, SolidAndCollisionsAreHandedToEveryParticle) {
    auto e = emitter(2);
    e->allowCollisions = 0x0100;
    e->immovable = true;
    EXPECT_TRUE(e->get_solid());
    e->start();
    e->update(0);
    for (const auto& p : living(*e)) {
        EXPECT_EQ(p->allowCollisions, 0x0100);
        EXPECT_TRUE(p->immovable);
    }
}
