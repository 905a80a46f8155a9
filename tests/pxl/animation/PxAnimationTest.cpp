/*
 * These tests pin down how a single animation turns elapsed time into positions in its frame list,
 * forwards and in reverse, looped and played once. Time mostly enters through the controller's
 * update, which passes it to the current animation; a new position is looked up in the list and
 * the resulting sheet index is pushed to the sprite. Positions and sheet indexes are therefore
 * checked separately. A step is taken when the gathered time exceeds the delay, not when it equals
 * it, and many of the step sizes here depend on that.
 */
#include "pxl/animation/PxAnimation.h"

#include "pxl/math/PxRandom.h"
#include "tests/pxl/animation/AnimationTestEnv.h"

#include <gtest/gtest.h>

static_assert(!std::is_copy_constructible_v<PxAnimation>);

namespace {

// Steps the controller `steps` times by a tenth of a second and a little
// more, so that an animation at 10 frames per second moves one position per
// step, and returns the positions and shown frames after each step.
struct Trace {
    // Places in the animation's own list: in {4, 5, 6}, position 1.
    std::vector<std::int32_t> positions;
    // Places in the sprite's frame collection: for that same position, 5.
    std::vector<std::int32_t> shown;
};

}  // namespace

class PxAnimationTest : public AnimationTest {
protected:
    // An animation must already be playing, since the current one is read without a null check.
    Trace run(PxSprite& sprite, int steps) {
        Trace t;
        for (int i = 0; i < steps; ++i) {
            // Exactly 0.1 would not exceed the delay on the first call. The surplus of 0.001 adds
            // up to 0.005 over five calls, far too little for an extra step.
            sprite.get_animation()->update(0.101);
            t.positions.push_back(sprite.get_animation()->_curAnim->curFrame);
            t.shown.push_back(shownIndex(sprite));
        }
        return t;
    }
};

TEST_F(PxAnimationTest, LoopsAndReversals) {
    // A reversed run starts at the last position, 2, so its first recorded position is 1. Looped,
    // it goes from 0 back to 2; played once, it rests on 0. The extra steps after the end check
    // that a finish is reported once and not again on each update.
    struct Case {
        const char* label;
        bool looped;
        bool reverse;
        std::vector<std::int32_t> positions;
        std::vector<std::int32_t> shown;
        std::int32_t finishes;
    } cases[] = {
        {"looped forward", true, false, {1, 2, 0, 1, 2}, {5, 6, 4, 5, 6}, 0},
        {"once forward", false, false, {1, 2, 2, 2, 2}, {5, 6, 6, 6, 6}, 1},
        {"once reversed", false, true, {1, 0, 0, 0, 0}, {5, 4, 4, 4, 4}, 1},
        {"looped reversed", true, true, {1, 0, 2, 1, 0}, {5, 4, 6, 5, 4}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The fixture's list outlives each round of the loop, so names from the previous case must
        // be removed.
        finished.clear();
        auto sprite = spriteWithFrames(8);
        recordFinishes(*sprite->get_animation());
        sprite->get_animation()->add("a", {4, 5, 6}, 10, c.looped);
        sprite->get_animation()->play("a", false, c.reverse);
        EXPECT_EQ(sprite->get_animation()->_curAnim->curFrame, c.reverse ? 2 : 0);
        EXPECT_EQ(shownIndex(*sprite), c.reverse ? 6 : 4);
        auto t = run(*sprite, 5);
        EXPECT_EQ(t.positions, c.positions);
        EXPECT_EQ(t.shown, c.shown);
        EXPECT_EQ(static_cast<std::int32_t>(finished.size()), c.finishes);
        EXPECT_EQ(sprite->get_animation()->get_finished(), c.finishes > 0);
    }
}

TEST_F(PxAnimationTest, SixtyFramesASecondStepsOncePerStepAfterTheFirst) {
    auto sprite = spriteWithFrames(4);
    sprite->get_animation()->add("a", {0, 1, 2, 3}, 60);
    sprite->get_animation()->play("a");
    std::vector<std::int32_t> positions;
    for (int i = 0; i < 6; ++i) {
        // The first update equals the delay and does not step. The second raises the timer to two
        // delays, takes one step and leaves one delay over, so the animation runs one update
        // behind from then on.
        sprite->get_animation()->update(1.0 / 60);
        positions.push_back(sprite->get_animation()->_curAnim->curFrame);
    }
    EXPECT_EQ(positions, (std::vector<std::int32_t>{0, 1, 2, 3, 0, 1}));
}

TEST_F(PxAnimationTest, OneLongUpdateStepsEveryWholeDelay) {
    auto sprite = spriteWithFrames(8);
    sprite->get_animation()->add("a", {0, 1, 2, 3, 4, 5}, 10);
    sprite->get_animation()->play("a");
    // Three whole delays fit, and the 0.05 left over is kept. The next 0.051 brings the timer to
    // 0.101, just enough for one more step.
    sprite->get_animation()->update(0.35);
    auto anim = sprite->get_animation()->_curAnim;
    EXPECT_EQ(anim->curFrame, 3);
    EXPECT_NEAR(anim->_frameTimer, 0.05, 1e-9);
    sprite->get_animation()->update(0.051);
    EXPECT_EQ(anim->curFrame, 4);
}

TEST_F(PxAnimationTest, StartPositionIsLimitedOrRandom) {
    auto sprite = spriteWithFrames(4);
    sprite->get_animation()->add("a", {0, 1, 2, 3}, 10);
    // A start beyond the list is limited to the last position, 3.
    sprite->get_animation()->play("a", true, false, 10);
    EXPECT_EQ(sprite->get_animation()->_curAnim->curFrame, 3);
    // In reverse the start counts from the end, so 1 means position 3 - 1 = 2.
    sprite->get_animation()->play("a", true, true, 1);
    EXPECT_EQ(sprite->get_animation()->_curAnim->curFrame, 2);

    // A second generator with the same seed predicts the draw. This holds only if nothing else
    // draws from the shared generator between the seeding and the play.
    PxG::random->set_currentSeed(1234);
    auto expected = lang::make<PxRandom>(1234)->int_(0, 3);
    sprite->get_animation()->play("a", true, false, -1);
    EXPECT_EQ(sprite->get_animation()->_curAnim->curFrame, expected);
    EXPECT_EQ(shownIndex(*sprite), expected);
}

TEST_F(PxAnimationTest, ZeroRateStopsSteppingWithoutFinishing) {
    auto sprite = spriteWithFrames(4);
    sprite->get_animation()->add("a", {0, 1, 2, 3}, 10);
    sprite->get_animation()->play("a");
    sprite->get_animation()->update(0.15);
    auto anim = sprite->get_animation()->_curAnim;
    ASSERT_EQ(anim->curFrame, 1);
    // A rate of 0 gives a delay of 0, which update must treat as standing still, because taking
    // away zero delays would never use up the elapsed time. Unlike playing at rate 0, this does
    // not finish the animation.
    anim->set_frameRate(0);
    EXPECT_EQ(anim->delay, 0);
    sprite->get_animation()->update(5);
    EXPECT_EQ(anim->curFrame, 1);
    EXPECT_FALSE(anim->finished);
}

TEST_F(PxAnimationTest, ACallbackThatStopsTheRateEndsTheStepping) {
    auto sprite = spriteWithFrames(4);
    sprite->get_animation()->add("a", {0, 1, 2, 3}, 10);
    sprite->get_animation()->play("a");
    auto anim = sprite->get_animation()->_curAnim;
    int calls = 0;
    // Installed after play, so the first frame is not counted. The second call comes at position
    // 2, with most of the update's time still to spend, and the stepping loop must notice the new
    // delay or it would not end.
    sprite->get_animation()->callback = [&](const std::optional<std::string>&, std::int32_t, std::int32_t) {
        if (++calls == 2) anim->set_frameRate(0);
    };
    sprite->get_animation()->update(1.0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(anim->curFrame, 2);
}

TEST_F(PxAnimationTest, RestartOfAReversedAnimationStartsAtTheEnd) {
    auto sprite = spriteWithFrames(4);
    sprite->get_animation()->add("a", {0, 1, 2, 3}, 10);
    sprite->get_animation()->play("a", false, true);
    // Two steps back from the end: 3, 2, 1. The restart must keep the direction and so return to
    // 3, not 0.
    sprite->get_animation()->update(0.25);
    ASSERT_EQ(sprite->get_animation()->_curAnim->curFrame, 1);
    sprite->get_animation()->_curAnim->restart();
    EXPECT_EQ(sprite->get_animation()->_curAnim->curFrame, 3);
    EXPECT_TRUE(sprite->get_animation()->_curAnim->reversed);
}

TEST_F(PxAnimationTest, ZeroRateFinishesAtOnceAndReportsTwice) {
    auto sprite = spriteWithFrames(4);
    recordFinishes(*sprite->get_animation());
    sprite->get_animation()->add("still", {2, 3}, 0);
    // Both reports come from within play, so the recorder has to be attached first. Later updates
    // add no more, however long they are.
    sprite->get_animation()->play("still");
    auto anim = sprite->get_animation()->_curAnim;
    EXPECT_TRUE(anim->finished);
    EXPECT_EQ(shownIndex(*sprite), 2);
    EXPECT_EQ(finished, (std::vector<std::string>{"still", "still"}));
    sprite->get_animation()->update(10);
    EXPECT_EQ(anim->curFrame, 0);
    EXPECT_EQ(finished.size(), 2u);
}

TEST_F(PxAnimationTest, OnlyTheCurrentAnimationMovesTheSprite) {
    auto sprite = spriteWithFrames(4);
    sprite->get_animation()->add("a", {0, 1}, 10);
    sprite->get_animation()->add("b", {2, 3}, 10);
    sprite->get_animation()->play("a");
    auto b = sprite->get_animation()->getByName("b");
    // The animation stores its own index, but passes it on to the sprite only while it is the
    // controller's current one.
    b->set_curIndex(3);
    EXPECT_EQ(b->curIndex, 3);
    EXPECT_EQ(shownIndex(*sprite), 0);
    EXPECT_EQ(sprite->get_animation()->frameIndex, 0);
}

TEST_F(PxAnimationTest, PlayWithoutForceOnlyUnpauses) {
    auto sprite = spriteWithFrames(4);
    sprite->get_animation()->add("a", {0, 1, 2, 3}, 10);
    sprite->get_animation()->play("a");
    sprite->get_animation()->update(0.15);
    auto anim = sprite->get_animation()->_curAnim;
    anim->pause();
    sprite->get_animation()->update(1);
    EXPECT_EQ(anim->curFrame, 1);
    // Without force and in the same direction a running animation just resumes, so the requested
    // start of 3 is ignored.
    anim->play(false, false, 3);
    EXPECT_FALSE(anim->paused);
    EXPECT_EQ(anim->curFrame, 1);
    // A change of direction restarts even without force; start 0 in reverse is the last position,
    // 3.
    anim->play(false, true, 0);
    EXPECT_EQ(anim->curFrame, 3);
    anim->stop();
    EXPECT_TRUE(anim->finished);
    EXPECT_TRUE(anim->paused);
}

TEST_F(PxAnimationTest, DestroyDropsTheListAndTheParent) {
    auto sprite = spriteWithFrames(4);
    sprite->get_animation()->add("a", {0, 1}, 10);
    auto anim = sprite->get_animation()->getByName("a");
    anim->destroy();
    EXPECT_EQ(anim->frames, nullptr);
    EXPECT_TRUE(anim->name.empty());
    EXPECT_TRUE(anim->parent.expired());
    // With neither a list nor a parent left, stepping and moving must do nothing instead of
    // reaching through them.
    anim->update(1);
    anim->set_curFrame(1);
}
