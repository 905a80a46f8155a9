/*
 * Lets a 240 by 135 camera follow targets and checks where its scroll position ends up. follow()
 * stores target, style and easing and derives the deadzone, the part of the view in which a target
 * can move without pushing the camera. An update then works out the wanted position in
 * _scrollTarget, moves scroll towards it by followLerp and finally clamps scroll to the bounds;
 * NO_DEAD_ZONE writes scroll directly. Some tests call updateFollow() alone to look at the
 * following step by itself.
 */
#include "pxl/PxCamera.h"
#include "pxl/PxCameraFollowStyle.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/PxSprite.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

class PxCameraFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        _savedFramerate = PxG::updateFramerate;
        _savedInitialZoom = PxG::initialZoom;
        // Both globals are pinned before the camera is made, so whatever it takes from them does
        // not depend on earlier tests. The frame rate also sets the upper limit of followLerp.
        PxG::updateFramerate = 60;
        PxG::initialZoom = 1;
        camera = lang::make<PxCamera>(0, 0, 240, 135, 1);
    }
    void TearDown() override {
        PxG::updateFramerate = _savedFramerate;
        PxG::initialZoom = _savedInitialZoom;
    }
    static std::shared_ptr<PxObject> object(double x, double y, double w = 16, double h = 16) {
        return lang::make<PxObject>(x, y, w, h);
    }

    std::shared_ptr<PxCamera> camera;

private:
    std::int32_t _savedFramerate = 60;
    double _savedInitialZoom = 1;
};

TEST_F(PxCameraFollowTest, DeadzonePerStyleOnA240By135View) {
    struct Case {
        std::string label;
        std::optional<PxCameraFollowStyle> style;
        double x, y, w, h;
    };
    // LOCKON takes the target's 16 by 16 size, centred sideways at (240 - 16) / 2 = 112 and 4
    // pixels above the centred 59.5. PLATFORMER is 240 / 8 by 135 / 3 and also sits above the
    // middle. TOPDOWN is a centred square of 240 / 4 = 60, TOPDOWN_TIGHT one of 240 / 8 = 30.
    const std::vector<Case> cases = {
        {"LOCKON", PxCameraFollowStyle::LOCKON, 112, 55.5, 16, 16},
        {"null style", std::nullopt, 112, 55.5, 16, 16},
        {"PLATFORMER", PxCameraFollowStyle::PLATFORMER, 105, 33.75, 30, 45},
        {"TOPDOWN", PxCameraFollowStyle::TOPDOWN, 90, 37.5, 60, 60},
        {"TOPDOWN_TIGHT", PxCameraFollowStyle::TOPDOWN_TIGHT, 105, 52.5, 30, 30},
        {"SCREEN_BY_SCREEN", PxCameraFollowStyle::SCREEN_BY_SCREEN, 0, 0, 240, 135},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        camera->follow(object(0, 0), c.style);
        ASSERT_NE(camera->deadzone, nullptr);
        EXPECT_DOUBLE_EQ(camera->deadzone->x, c.x);
        EXPECT_DOUBLE_EQ(camera->deadzone->y, c.y);
        EXPECT_DOUBLE_EQ(camera->deadzone->width, c.w);
        EXPECT_DOUBLE_EQ(camera->deadzone->height, c.h);
        EXPECT_EQ(camera->style, c.style.value_or(PxCameraFollowStyle::LOCKON));
    }
}

TEST_F(PxCameraFollowTest, NoDeadZoneHasNoDeadzoneAndNullTargetLocksOnACentredPoint) {
    camera->follow(object(0, 0), PxCameraFollowStyle::NO_DEAD_ZONE);
    EXPECT_EQ(camera->deadzone, nullptr);

    // Without a target its size counts as 0, so the deadzone shrinks to the centre of the view,
    // (240 / 2, 135 / 2).
    camera->follow(nullptr);
    ASSERT_NE(camera->deadzone, nullptr);
    EXPECT_DOUBLE_EQ(camera->deadzone->x, 120);
    EXPECT_DOUBLE_EQ(camera->deadzone->y, 67.5);
    EXPECT_DOUBLE_EQ(camera->deadzone->width, 0);
    // Without a target update skips following.
    camera->scroll->set(5, 7);
    camera->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(camera->scroll->x, 5);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 7);
}

TEST_F(PxCameraFollowTest, FollowDefaultsToLockOnWithoutEasing) {
    auto t = object(300, 200);
    camera->follow(t);
    EXPECT_EQ(camera->style, PxCameraFollowStyle::LOCKON);
    EXPECT_DOUBLE_EQ(camera->followLerp, 1.0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The target moves right and up between updates. At i = 1 it is at (337, 189), so scroll
        // has to be (337 - 112, 189 - 55.5) = (225, 133.5).
        t->setPosition(300 + 37 * i, 200 - 11 * i);
        camera->update(1.0 / 60);
        EXPECT_DOUBLE_EQ(camera->scroll->x, camera->_scrollTarget->x);
        EXPECT_DOUBLE_EQ(camera->scroll->y, camera->_scrollTarget->y);
        // The target sits exactly in the deadzone.
        EXPECT_DOUBLE_EQ(t->x - camera->scroll->x, 112);
        EXPECT_DOUBLE_EQ(t->y - camera->scroll->y, 55.5);
    }
}

TEST_F(PxCameraFollowTest, FollowLerpIsClampedToTheUpdateRate) {
    struct Case {
        std::string label;
        std::int32_t fps;
        double value, stored;
    };
    // The upper limit is 60 / frame rate: 1 at 60, 2 at 30 and 0.5 at 120. Negative values become
    // 0.
    const std::vector<Case> cases = {
        {"above max", 60, 5, 1},  {"below zero", 60, -1, 0},   {"inside", 60, 0.25, 0.25},
        {"30 fps max", 30, 5, 2}, {"120 fps max", 120, 1, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PxG::updateFramerate = c.fps;
        EXPECT_DOUBLE_EQ(camera->set_followLerp(c.value), c.stored);
        EXPECT_DOUBLE_EQ(camera->followLerp, c.stored);
    }
    PxG::updateFramerate = 60;
    // follow() passes its easing through the same clamp, so 7 is stored as 1.
    camera->follow(object(0, 0), PxCameraFollowStyle::LOCKON, 7.0);
    EXPECT_DOUBLE_EQ(camera->followLerp, 1.0);
}

TEST_F(PxCameraFollowTest, ZeroLerpNeverMovesScrollButBoundsStillClamp) {
    auto t = object(500, 400);
    camera->follow(t, PxCameraFollowStyle::TOPDOWN, -1.0);
    EXPECT_DOUBLE_EQ(camera->followLerp, 0);
    camera->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(camera->scroll->x, 0);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 0);
    // The arguments are minimum x, maximum x, minimum y, maximum y, and an empty one leaves that
    // side open. Clamping acts on scroll itself, so it works even though an easing of 0 ignores
    // the target.
    camera->setScrollBounds(10, std::nullopt, 20, std::nullopt);
    camera->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(camera->scroll->x, 10);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 20);
}

TEST_F(PxCameraFollowTest, HalfLerpCoversHalfTheRemainingWayEachUpdate) {
    auto t = object(312, 55.5 + 100);
    camera->follow(t, PxCameraFollowStyle::LOCKON, 0.5);
    // Scroll target: (312 - 112, 155.5 - 55.5) = (200, 100).
    const double expectedX[] = {100, 150, 175};
    const double expectedY[] = {50, 75, 87.5};
    // The wanted position is reached at once, while scroll halves the gap each time: 0, 100, 150,
    // 175 on the way to 200.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        camera->update(1.0 / 60);
        EXPECT_DOUBLE_EQ(camera->_scrollTarget->x, 200);
        EXPECT_DOUBLE_EQ(camera->_scrollTarget->y, 100);
        EXPECT_DOUBLE_EQ(camera->scroll->x, expectedX[i]);
        EXPECT_DOUBLE_EQ(camera->scroll->y, expectedY[i]);
    }
}

TEST_F(PxCameraFollowTest, NoDeadZoneCentresOnMidpointPlusOffsetAtOnce) {
    auto t = object(100, 50, 20, 10);
    // The easing of 0.1 has no effect in this style: scroll jumps to its place in one update and
    // _scrollTarget is left at 0.
    camera->follow(t, PxCameraFollowStyle::NO_DEAD_ZONE, 0.1);
    camera->targetOffset->set(4, -6);
    camera->update(1.0 / 60);
    // Midpoint (110, 55) + offset (4, -6) = (114, 49), minus half the view.
    EXPECT_DOUBLE_EQ(camera->scroll->x, 114 - 120);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 49 - 67.5);
    EXPECT_DOUBLE_EQ(camera->_scrollTarget->x, 0);
    EXPECT_DOUBLE_EQ(camera->_scrollTarget->y, 0);
}

TEST_F(PxCameraFollowTest, DeadzonePushesOnlyAsFarAsNeeded) {
    auto t = object(0, 0);
    camera->follow(t, PxCameraFollowStyle::TOPDOWN);  // deadzone (90, 37.5, 60, 60)
    struct Case {
        std::string label;
        double tx, ty, scrollX, scrollY;
    };
    // Each case starts from scroll (0, 0).
    const std::vector<Case> cases = {
        {"inside", 100, 50, 0, 0},
        {"past right edge", 150, 50, 150 + 16 - 150, 0},
        {"past left edge", 80, 50, -10, 0},
        {"below bottom edge", 100, 90, 0, 90 + 16 - 97.5},
        {"above top edge", 100, 30, 0, -7.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The edges are measured from _scrollTarget, so a value left over from the last case would
        // shift them. From 0 the deadzone spans x 90 to 150 and y 37.5 to 97.5; a target at y 90
        // ends at 106 and pushes by 8.5.
        camera->_scrollTarget->set(0, 0);
        camera->scroll->set(0, 0);
        t->setPosition(c.tx, c.ty);
        camera->updateFollow();
        EXPECT_DOUBLE_EQ(camera->scroll->x, c.scrollX);
        EXPECT_DOUBLE_EQ(camera->scroll->y, c.scrollY);
    }
}

TEST_F(PxCameraFollowTest, TargetWiderThanDeadzoneIsHeldByItsRightEdge) {
    auto t = object(200, 60, 100, 16);
    camera->follow(t, PxCameraFollowStyle::TOPDOWN);  // deadzone 60 wide at x 90
    camera->updateFollow();
    // The left edge alone would ask for 200 - 90 = 110. The right edge at 300 asks for 150 and
    // wins, which leaves the target's left side outside the deadzone.
    EXPECT_DOUBLE_EQ(camera->scroll->x, 200 + 100 - 90 - 60);
}

TEST_F(PxCameraFollowTest, ScreenByScreenStepsOneScreenPerUpdate) {
    struct Case {
        std::string label;
        double tx;
        std::vector<double> targets;
    };
    // A step is one view width of 240. A target at 600 needs two updates and then rests at 480,
    // where the screen spans 480 to 720. The left side of the target decides: at 239 its right
    // side is already past the screen, yet nothing moves.
    const std::vector<Case> cases = {
        {"one screen right", 240, {240, 240}},
        {"far right", 600, {240, 480, 480}},
        {"just left", -1, {-240, -240}},
        {"inside", 239, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto t = object(c.tx, 10);
        camera->scroll->set(0, 0);
        camera->_scrollTarget->set(0, 0);
        camera->follow(t, PxCameraFollowStyle::SCREEN_BY_SCREEN);
        for (double expected : c.targets) {
            camera->updateFollow();
            EXPECT_DOUBLE_EQ(camera->_scrollTarget->x, expected);
            EXPECT_DOUBLE_EQ(camera->_scrollTarget->y, 0);
        }
    }
}

TEST_F(PxCameraFollowTest, SpriteLeadPushesScrollTargetByMovementTimesFactor) {
    auto s = lang::make<PxSprite>(100, 50);
    s->set_width(16);
    s->set_height(16);
    camera->follow(s, PxCameraFollowStyle::TOPDOWN);
    // Look-ahead needs an earlier position to compare with, so the first update just records one.
    // Moving from 100 to 103 then adds 3 * 2 = 6.
    camera->followLead->set(2, 0);
    camera->_scrollTarget->set(0, 0);
    camera->updateFollow();
    // First update after follow adds nothing; the sprite is in the deadzone.
    EXPECT_DOUBLE_EQ(camera->_scrollTarget->x, 0);
    s->set_x(103);
    camera->updateFollow();
    EXPECT_DOUBLE_EQ(camera->_scrollTarget->x, 6);

    // A plain object gets no look-ahead.
    auto o = object(100, 50);
    camera->follow(o, PxCameraFollowStyle::TOPDOWN);
    camera->_scrollTarget->set(0, 0);
    camera->updateFollow();
    o->set_x(103);
    camera->updateFollow();
    EXPECT_DOUBLE_EQ(camera->_scrollTarget->x, 0);
}

TEST_F(PxCameraFollowTest, ScrollBoundsClamp) {
    struct Case {
        std::string label;
        double zoom;
        std::optional<double> minX, maxX;
        double startX, expectedX;
    };
    // Scroll is the view's left side, so the upper limit is 1000 - 240 = 760. The upper limit is
    // applied last, hence 100 - 240 = -140 for narrow bounds. Zoom 2 hides (240 - 120) / 2 = 60
    // pixels on either side, and scroll may go that much further both ways.
    const std::vector<Case> cases = {
        {"bounds narrower than view: upper wins", 1, 0, 100, 50, -140},
        {"below min", 1, 0, 1000, -30, 0},
        {"above max", 1, 0, 1000, 900, 760},
        {"inside", 1, 0, 1000, 300, 300},
        {"min only", 1, 0, std::nullopt, 5000, 5000},
        {"max only", 1, std::nullopt, 1000, -5000, -5000},
        {"open", 1, std::nullopt, std::nullopt, -5000, -5000},
        {"zoom 2 widens min by 60", 2, 0, 1000, -100, -60},
        {"zoom 2 widens max by 60", 2, 0, 1000, 900, 820},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        camera->zoom = c.zoom;
        camera->scroll->set(c.startX, 0);
        camera->setScrollBounds(c.minX, c.maxX, std::nullopt, std::nullopt);
        EXPECT_DOUBLE_EQ(camera->scroll->x, c.expectedX);
        EXPECT_DOUBLE_EQ(camera->scroll->y, 0);
    }
    camera->zoom = 1;
    camera->scroll->set(0, -50);
    camera->setScrollBounds(std::nullopt, std::nullopt, 0, 500);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 0);
    // Writing scroll directly goes past the bounds; the next update pulls it back to 365.
    camera->scroll->set(0, 400);
    camera->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 500 - 135);
    camera->setScrollBounds(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    camera->scroll->set(-999, 999);
    camera->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(camera->scroll->x, -999);
    EXPECT_DOUBLE_EQ(camera->scroll->y, 999);
}

TEST(PxCameraFollowStyle, OrderAndNames) {
    // The numeric values are fixed here, so inserting or reordering styles breaks this test.
    EXPECT_EQ(static_cast<int>(PxCameraFollowStyle::LOCKON), 0);
    EXPECT_EQ(static_cast<int>(PxCameraFollowStyle::NO_DEAD_ZONE), 5);
    EXPECT_EQ(toString(PxCameraFollowStyle::TOPDOWN_TIGHT), "TOPDOWN_TIGHT");
    EXPECT_EQ(toString(PxCameraFollowStyle::SCREEN_BY_SCREEN), "SCREEN_BY_SCREEN");
}
