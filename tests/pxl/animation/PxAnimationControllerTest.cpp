/*
 * These tests drive an animation controller through a sprite: a sprite is built with a known
 * number of frames, animations are added under names, one is played, and time is fed in through
 * update. They then compare the controller's own state with the frame the sprite really shows,
 * since the two can differ, as after a negative index. Animations are added before they are
 * played, because playing an unknown name changes nothing. Delays are 0.1 at the usual rate of 10,
 * and the step sizes are chosen around that figure.
 */
#include "pxl/animation/PxAnimationController.h"

#include "pxl/animation/PxPrerotatedAnimation.h"
#include "tests/pxl/animation/AnimationTestEnv.h"

#include <gtest/gtest.h>

static_assert(!std::is_copy_constructible_v<PxAnimationController>);

using PxAnimationControllerTest = AnimationTest;

TEST_F(PxAnimationControllerTest, AddDropsFramesBeyondTheSheetOnACopy) {
    auto sprite = spriteWithFrames(4);
    // The sheet has frames 0 to 3, so 5 is dropped. The caller's list must stay as it was, because
    // the same list may serve another animation.
    auto list = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{0, 1, 5, 2});
    sprite->get_animation()->add("a", list);
    auto anim = sprite->get_animation()->getByName("a");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(*anim->frames, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(*list, (std::vector<std::int32_t>{0, 1, 5, 2}));
    EXPECT_NE(anim->frames, list);

    // The limit applies to indexes past the end of the sheet, so -1 stays in. With nothing to drop
    // no copy is needed, and the animation shares the caller's list by pointer.
    auto kept = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{3, -1});
    sprite->get_animation()->add("b", kept, 12, false, true, false);
    auto b = sprite->get_animation()->getByName("b");
    EXPECT_EQ(b->frames, kept);
    EXPECT_EQ(b->frameRate, 12);
    EXPECT_FALSE(b->looped);
    EXPECT_TRUE(b->flipX);
}

TEST_F(PxAnimationControllerTest, ASpriteWithoutFramesTakesNoAnimation) {
    auto sprite = spriteWithFrames(0);
    sprite->get_animation()->add("a", {0, 1});
    EXPECT_EQ(sprite->get_animation()->getByName("a"), nullptr);
    sprite->get_animation()->play("a");
    EXPECT_EQ(sprite->get_animation()->_curAnim, nullptr);
    auto other = spriteWithFrames(2);
    // Both indexes lie beyond a sheet of two frames. Filtering leaves an empty list, and an
    // animation without frames is not registered at all.
    other->get_animation()->add("far", {5, 6});
    EXPECT_TRUE(other->get_animation()->_animations->empty());
}

TEST_F(PxAnimationControllerTest, AddingUnderATakenNameReplaces) {
    auto sprite = spriteWithFrames(4);
    sprite->get_animation()->add("a", {0, 1});
    auto first = sprite->get_animation()->getByName("a");
    sprite->get_animation()->add("a", {2, 3});
    auto second = sprite->get_animation()->getByName("a");
    EXPECT_NE(first, second);
    EXPECT_EQ(*second->frames, (std::vector<std::int32_t>{2, 3}));
    // The replaced animation is let go of but not destroyed: destroy would have emptied its name,
    // so code that still holds the old object can read it.
    EXPECT_EQ(first->name, "a");
}

TEST_F(PxAnimationControllerTest, NameAndFinishedWithoutACurrentAnimation) {
    auto sprite = spriteWithFrames(4);
    EXPECT_EQ(sprite->get_animation()->get_name(), std::nullopt);
    EXPECT_TRUE(sprite->get_animation()->get_finished());
    sprite->get_animation()->add("a", {0, 1, 2}, 10);
    sprite->get_animation()->play("a");
    EXPECT_EQ(sprite->get_animation()->get_name(), std::optional<std::string>("a"));
    EXPECT_FALSE(sprite->get_animation()->get_finished());
    // Held here because playing no name clears the controller's current animation, and the stopped
    // object is checked afterwards.
    auto anim = sprite->get_animation()->_curAnim;
    sprite->get_animation()->play(std::nullopt);
    EXPECT_EQ(sprite->get_animation()->get_name(), std::nullopt);
    EXPECT_TRUE(sprite->get_animation()->get_finished());
    EXPECT_TRUE(anim->finished);
    EXPECT_TRUE(anim->paused);
}

TEST_F(PxAnimationControllerTest, AnUnknownNameLeavesTheRunningAnimation) {
    auto sprite = spriteWithFrames(4);
    sprite->get_animation()->add("a", {0, 1, 2, 3}, 10);
    sprite->get_animation()->play("a");
    // Moves to position 1 and leaves 0.05 on the timer. The later 0.1 brings that to 0.15, enough
    // for position 2, so the unknown name must disturb neither the position nor the time already
    // gathered.
    sprite->get_animation()->update(0.15);
    sprite->get_animation()->play("nope");
    EXPECT_EQ(sprite->get_animation()->get_name(), std::optional<std::string>("a"));
    sprite->get_animation()->update(0.1);
    EXPECT_EQ(sprite->get_animation()->_curAnim->curFrame, 2);
}

TEST_F(PxAnimationControllerTest, ReplayingKeepsRunningUnlessForced) {
    auto sprite = spriteWithFrames(4);
    sprite->get_animation()->add("a", {0, 1, 2, 3}, 10);
    std::vector<std::int32_t> plain;
    std::vector<std::int32_t> forced;
    for (int i = 0; i < 4; ++i) {
        // Repeating play without force must not reset the position or the timer, or the sequence
        // would never get past its first frames. The steps give 1, 2, 3 and then wrap to 0.
        sprite->get_animation()->play("a");
        sprite->get_animation()->update(0.101);
        plain.push_back(sprite->get_animation()->frameIndex);
    }
    for (int i = 0; i < 3; ++i) {
        sprite->get_animation()->play("a", true);
        // Read between the forced play and the update, so it sees the restart itself: 0 each time,
        // even though the previous round had moved on to 1.
        forced.push_back(sprite->get_animation()->frameIndex);
        sprite->get_animation()->update(0.101);
    }
    EXPECT_EQ(plain, (std::vector<std::int32_t>{1, 2, 3, 0}));
    EXPECT_EQ(forced, (std::vector<std::int32_t>{0, 0, 0}));
}

TEST_F(PxAnimationControllerTest, SwitchingFlipsMarksTheSpriteDirty) {
    auto sprite = spriteWithFrames(4);
    sprite->get_animation()->add("left", {0, 1}, 10, true, true);
    sprite->get_animation()->add("right", {2, 3}, 10);
    sprite->get_animation()->add("up", {0, 2}, 10);
    sprite->get_animation()->play("left");
    // Every shown frame marks the sprite dirty; clearing it right after the
    // frame is pushed leaves only what the flip comparison does.
    auto raw = sprite.get();
    // Captures a plain pointer, since a shared one stored inside the sprite's own controller would
    // keep the sprite alive.
    sprite->get_animation()->callback = [raw](const std::optional<std::string>&, std::int32_t, std::int32_t) {
        raw->dirty = false;
    };
    // "left" is flipped in x and "right" is not, so the sprite must be redrawn. The comparison
    // runs after the frame is pushed, which is why the flag survives the callback. "up" has the
    // same flips as "right" and leaves the flag cleared.
    sprite->get_animation()->play("right");
    EXPECT_TRUE(sprite->dirty);
    sprite->get_animation()->play("up");
    EXPECT_FALSE(sprite->dirty);
    // Switching starts the other animation afresh.
    EXPECT_EQ(sprite->get_animation()->_curAnim->curFrame, 0);
    EXPECT_TRUE(sprite->get_animation()->getByName("right")->finished);
}

TEST_F(PxAnimationControllerTest, FrameIndexWrapsKeepingItsSign) {
    auto sprite = spriteWithFrames(5);
    // The index is reduced by remainder: 7 % 5 is 2. C++ keeps the sign of the left operand, so -1
    // stays -1 in the controller while the sprite falls back to frame 0.
    EXPECT_EQ(sprite->get_animation()->set_frameIndex(7), 2);
    EXPECT_EQ(sprite->get_animation()->frameIndex, 2);
    EXPECT_EQ(shownIndex(*sprite), 2);
    EXPECT_EQ(sprite->get_animation()->set_frameIndex(-1), -1);
    EXPECT_EQ(sprite->get_animation()->frameIndex, -1);
    EXPECT_EQ(shownIndex(*sprite), 0);

    auto bare = spriteWithFrames(0);
    // There is no frame count to wrap against, so 3 is not stored and the index stays at -1.
    EXPECT_EQ(bare->get_animation()->set_frameIndex(3), -1);
    EXPECT_EQ(bare->frame, nullptr);
}

TEST_F(PxAnimationControllerTest, FrameCallbackSeesNameNumberAndIndex) {
    auto sprite = spriteWithFrames(5);
    struct Call {
        std::optional<std::string> name;
        std::int32_t number, index;
    };
    std::vector<Call> calls;
    sprite->get_animation()->callback = [&](const std::optional<std::string>& n, std::int32_t number,
                                            std::int32_t index) {
        calls.push_back({n, number, index});
    };
    // With no animation playing there is no name and no position in a list, so the number and the
    // index are both the sheet index.
    sprite->get_animation()->set_frameIndex(3);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, std::nullopt);
    EXPECT_EQ(calls[0].number, 3);
    EXPECT_EQ(calls[0].index, 3);

    sprite->get_animation()->add("a", {4, 2}, 10);
    sprite->get_animation()->play("a");
    // Playing made the second call, for position 0. This update takes one step and makes the
    // third, where the number is the position 1 and the index is the sheet frame 2 found there.
    sprite->get_animation()->update(0.15);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].name, std::optional<std::string>("a"));
    EXPECT_EQ(calls[2].number, 1);
    EXPECT_EQ(calls[2].index, 2);
}

TEST_F(PxAnimationControllerTest, PrerotatedFollowsTheAngleUntilAnAnimationPlays) {
    auto sprite = spriteWithFrames(4);
    // One baked frame per 90 degrees gives 360 / 90 = 4 rotations, which matches the four frames
    // of the sheet.
    sprite->bakedRotationAngle = 90;
    sprite->get_animation()->add("a", {0, 1}, 10);
    // Switching to prerotated frames clears the named animations, so "a" is gone and "spin" has to
    // be added afterwards.
    sprite->get_animation()->createPrerotated();
    EXPECT_TRUE(sprite->get_animation()->_animations->empty());
    ASSERT_NE(sprite->get_animation()->_prerotated, nullptr);
    EXPECT_EQ(sprite->get_animation()->_prerotated->rotations, 4);
    // An angle of 180 at 90 degrees per frame selects frame 2.
    sprite->angle = 180;
    sprite->get_animation()->update(0.1);
    EXPECT_EQ(sprite->get_animation()->_prerotated->angle, 180);
    EXPECT_EQ(shownIndex(*sprite), 2);

    sprite->get_animation()->add("spin", {3}, 10);
    sprite->get_animation()->play("spin");
    // A playing animation takes over from the prerotated one. Were the angle still followed, the
    // sprite would show frame 1 instead of 3.
    sprite->set_angle(90);
    sprite->get_animation()->update(0.1);
    EXPECT_EQ(sprite->get_animation()->_prerotated->angle, 180);
    EXPECT_EQ(shownIndex(*sprite), 3);
}

TEST_F(PxAnimationControllerTest, PausedPropertyPausesAndResumes) {
    auto sprite = spriteWithFrames(4);
    // Setting the property must be harmless while no animation is current.
    sprite->get_animation()->set_paused(true);
    sprite->get_animation()->add("a", {0, 1, 2, 3}, 10);
    sprite->get_animation()->play("a");
    sprite->get_animation()->set_paused(true);
    // Time that passes during a pause is lost, not saved up. If it were kept, the next 0.15 would
    // make 1.15 in total, eleven steps, and end at position 3 instead of 1.
    sprite->get_animation()->update(1);
    EXPECT_EQ(sprite->get_animation()->frameIndex, 0);
    sprite->get_animation()->set_paused(false);
    sprite->get_animation()->update(0.15);
    EXPECT_EQ(sprite->get_animation()->frameIndex, 1);
    EXPECT_EQ(sprite->get_animation()->get_frames(), 4);
}

TEST_F(PxAnimationControllerTest, AFinishCallbackMayPlayTheNextAnimation) {
    auto sprite = spriteWithFrames(4);
    sprite->get_animation()->add("once", {0, 1}, 10, false);
    sprite->get_animation()->add("idle", {3}, 10);
    auto controller = sprite->get_animation();
    controller->finishCallback = [controller](const std::string& name) {
        if (name == "once") controller->play("idle");
    };
    controller->play("once");
    // Covers two delays of 0.1, enough to reach position 1 and run past the end. The callback
    // therefore switches animations in the middle of this update, which must leave "idle" in place
    // when it returns.
    controller->update(0.25);
    EXPECT_EQ(controller->get_name(), std::optional<std::string>("idle"));
    EXPECT_EQ(shownIndex(*sprite), 3);
    // The stored callback holds a copy of the handle to the controller that stores it, and
    // clearing it drops that copy.
    controller->finishCallback = nullptr;
}

TEST_F(PxAnimationControllerTest, ClearingKeepsTheShownFrame) {
    auto sprite = spriteWithFrames(4);
    sprite->get_animation()->add("a", {2, 3}, 10);
    sprite->get_animation()->play("a");
    auto anim = sprite->get_animation()->_curAnim;
    // Clearing also destroys each animation, which is why the one held above loses its list. The
    // sprite and the index are left alone, so the picture does not jump.
    sprite->get_animation()->clearAnimations();
    EXPECT_EQ(sprite->get_animation()->_curAnim, nullptr);
    EXPECT_TRUE(sprite->get_animation()->_animations->empty());
    EXPECT_EQ(anim->frames, nullptr);
    EXPECT_EQ(sprite->get_animation()->frameIndex, 2);
    EXPECT_EQ(shownIndex(*sprite), 2);
}

TEST_F(PxAnimationControllerTest, DestroyLeavesAnInertController) {
    auto sprite = spriteWithFrames(4);
    auto controller = sprite->get_animation();
    controller->add("a", {0, 1}, 10);
    controller->play("a");
    // Destroying drops both the animation map and the link to the sprite. The calls below must
    // therefore cope with having neither.
    controller->destroy();
    EXPECT_EQ(controller->_animations, nullptr);
    EXPECT_TRUE(controller->_sprite.expired());
    controller->add("b", {0});
    controller->play("b");
    controller->update(1);
    // Without a sprite the request for 1 is ignored and the stored index comes back, still 0 from
    // the first frame of "a".
    EXPECT_EQ(controller->set_frameIndex(1), 0);
}
