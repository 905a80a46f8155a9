/*
 * Steps a PxParticle by fixed times and checks how age, range shares and ordinary sprite motion
 * combine. The fixture puts the particle in play with its ranges off, and a test switches on just
 * those it measures. While the particle lives, an active point or alpha range adds (end - start)
 * times the elapsed share of the lifespan to its field, whereas colour is computed from the age.
 * The update that reaches the lifespan kills the particle and skips the range step, but still
 * moves it.
 */
#include "pxl/effects/particles/PxParticle.h"
#include "pxl/math/PxPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

namespace {

// A particle in play at the origin, every range off.
class PxParticleTest : public ::testing::Test {
protected:
    // A new particle has exists false, so reset has to bring it into play before a test can age
    // it.
    void SetUp() override {
        particle->reset(0, 0);
        particle->velocityRange->active = false;
        particle->angularVelocityRange->active = false;
        particle->scaleRange->active = false;
        particle->alphaRange->active = false;
        particle->colorRange->active = false;
        particle->dragRange->active = false;
        particle->accelerationRange->active = false;
        particle->elasticityRange->active = false;
    }
    void TearDown() override { particle->destroy(); }

    std::shared_ptr<PxParticle> particle = lang::make<PxParticle>();
};

}  // namespace

TEST(PxParticle, IsMadeOutOfPlayWithDefaultRanges) {
    auto particle = lang::make<PxParticle>();
    EXPECT_FALSE(particle->exists);
    EXPECT_TRUE(particle->alive);
    EXPECT_EQ(particle->scaleRange->start->x, 1);
    EXPECT_EQ(static_cast<std::int32_t>(particle->colorRange->end), PxColor::WHITE);
    EXPECT_TRUE(particle->velocityRange->active);
    EXPECT_NE(particle->velocityRange->start, particle->velocityRange->end) << "two points, not one";
    particle->destroy();
}

TEST_F(PxParticleTest, DiesInTheUpdateThatReachesItsLifespan) {
    particle->lifespan = 1;
    particle->velocity->set(4, 0);
    // Steps of 0.25 are exact in binary, so the fourth call brings the age to exactly 1 and the
    // move to 4 * 0.25 * 4 = 4.
    for (int i = 0; i < 3; ++i) particle->update(0.25);
    EXPECT_TRUE(particle->exists);
    EXPECT_DOUBLE_EQ(particle->percent, 0.75);
    particle->update(0.25);
    EXPECT_FALSE(particle->exists);
    EXPECT_FALSE(particle->alive);
    EXPECT_DOUBLE_EQ(particle->x, 4) << "the sprite update of the last call still moved it";
}

TEST_F(PxParticleTest, LifespanZeroNeverAgesAndNegativeDiesAtOnce) {
    particle->lifespan = 0;
    particle->velocityRange->active = true;  // as made: start and end (0, 0)
    for (int i = 0; i < 100; ++i) particle->update(0.1);
    EXPECT_TRUE(particle->exists);
    EXPECT_EQ(particle->age, 0);
    // Dividing the step by a lifespan of 0 would give infinity, and infinity times the zero span
    // is NaN, which would fail this comparison.
    EXPECT_EQ(particle->velocity->x, 0) << "no share of a life to move by";

    particle->lifespan = -1;
    particle->update(0.1);
    EXPECT_FALSE(particle->exists);
}

TEST_F(PxParticleTest, RangesAddTheirShareOnTopOfTheSpritesOwnMotion) {
    particle->lifespan = 2;
    particle->velocityRange->start->set(0, 0);
    particle->velocityRange->end->set(100, 0);
    particle->velocityRange->active = true;
    particle->acceleration->set(60, 0);
    particle->update(1.0 / 60);
    EXPECT_NEAR(particle->velocity->x, 100.0 / 120 + 1, 1e-12) << "range share plus one step of acceleration";
    particle->update(1.0 / 60);
    // The share is (1/60) / 2 = 1/120 of 100, about 0.833, and acceleration adds 60 / 60 = 1; the
    // second call adds both again instead of replacing the first.
    EXPECT_NEAR(particle->velocity->x, 2 * (100.0 / 120 + 1), 1e-12);
}

// Each point range moves its field on both axes, each by its own share:
// a quarter of the life adds a quarter of (end - start) on x and on y.
TEST_F(PxParticleTest, PointRangesMoveEachAxisByItsOwnShare) {
    struct Case {
        const char* label;
        std::function<PxParticle::PointRange&(PxParticle&)> range;
        std::function<PxPointField&(PxParticle&)> field;
    } cases[] = {
        {"velocity", [](PxParticle& p) -> auto& { return *p.velocityRange; },
         [](PxParticle& p) -> auto& { return p.velocity; }},
        {"scale", [](PxParticle& p) -> auto& { return *p.scaleRange; }, [](PxParticle& p) -> auto& { return p.scale; }},
        {"drag", [](PxParticle& p) -> auto& { return *p.dragRange; }, [](PxParticle& p) -> auto& { return p.drag; }},
        {"acceleration", [](PxParticle& p) -> auto& { return *p.accelerationRange; },
         [](PxParticle& p) -> auto& { return p.acceleration; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Sets the age back to 0. Without it the four cases of 0.25 would add up to the lifespan
        // of 1, and the last would die with no range change.
        particle->reset(0, 0);
        particle->lifespan = 1;
        auto& range = c.range(*particle);
        range.start->set(1, 2);
        range.end->set(41, 82);
        range.active = true;
        // The field needs its own starting value because the range only adds to it: x goes from 1
        // to 11 and y from 2 to 22.
        c.field(*particle).set(1, 2);
        particle->update(0.25);
        EXPECT_DOUBLE_EQ(c.field(*particle).x(), 1 + 40 * 0.25);
        EXPECT_DOUBLE_EQ(c.field(*particle).y(), 2 + 80 * 0.25);
        range.active = false;
    }
}

TEST_F(PxParticleTest, ColourIsInterpolatedAtItsAge) {
    particle->lifespan = 1;
    particle->colorRange->start = PxColor(0xFF000000u);
    particle->colorRange->end = PxColor(0xFFFFFFFFu);
    particle->colorRange->active = true;
    particle->update(0.5);
    // Halfway from 0 to 255 is 127.5, cut to 127 (0x7F). The inner cast yields a signed value,
    // negative at full alpha, so the outer one makes it comparable.
    EXPECT_EQ(static_cast<std::uint32_t>(static_cast<std::int32_t>(particle->color)), 0xFF7F7F7Fu);
}

TEST_F(PxParticleTest, AlphaFallsByTheElapsedShareAndStopsShortOfTheEnd) {
    particle->lifespan = 1;
    particle->alphaRange->start = 1;
    particle->alphaRange->end = 0;
    particle->alphaRange->active = true;
    particle->update(0.25);
    EXPECT_DOUBLE_EQ(particle->alpha, 0.75);
    particle->update(0.25);
    particle->update(0.25);
    particle->update(0.25);  // dies: no change
    EXPECT_DOUBLE_EQ(particle->alpha, 0.25) << "three quarters of the way over a whole life";
}

TEST_F(PxParticleTest, ResetClearsOnlyTheAge) {
    particle->lifespan = 2;
    particle->alphaRange->active = true;
    particle->update(1);
    particle->set_visible(false);
    particle->reset(3, 4);
    EXPECT_EQ(particle->age, 0);
    EXPECT_EQ(particle->lifespan, 2);
    // percent is renewed by update and not by reset, so it keeps 1 / 2 from before until the next
    // update.
    EXPECT_EQ(particle->percent, 0.5);
    EXPECT_TRUE(particle->alphaRange->active);
    EXPECT_TRUE(particle->visible);
    EXPECT_EQ(particle->x, 3);
}

TEST(PxParticle, DestroyReturnsTheRangePointsToThePool) {
    auto particle = lang::make<PxParticle>();
    // Held before destroy, which empties the range and would leave no way to reach the point.
    auto start = particle->velocityRange->start;
    particle->destroy();
    EXPECT_TRUE(start->_inPool);
    EXPECT_FALSE(particle->velocityRange.has_value());
    particle->update(0.1);  // inert, not crashing
}
