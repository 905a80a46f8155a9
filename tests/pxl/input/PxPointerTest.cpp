/*
 * Checks how a PxPointer turns raw surface coordinates into screen and world positions, and how
 * those decide overlaps with objects and groups. SetUp puts a new 240 x 135 camera into
 * PxG::camera and makes a new pointer. Tests then place the pointer with at(), which also
 * refreshes its stored integer positions, so the main camera has to be set up before that call.
 * Screen positions take out the camera's offset and zoom; world positions add its scroll on top.
 */
#include "pxl/input/PxPointer.h"

#include "../EngineGlobals.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxPoint.h"

#include <gtest/gtest.h>

#include <memory>

class PxPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PxG::camera = lang::make<PxCamera>(0, 0, 240, 135, 1.0);
        pointer = lang::make<PxPointer>();
    }

    // The pointer at (gx, gy) on the game's surface, positions updated.
    void at(std::int32_t gx, std::int32_t gy) {
        // Written straight into the pointer, so no stage or mouse event is needed. updatePositions
        // then derives screenX, screenY, x and y from them.
        pointer->_globalScreenX = gx;
        pointer->_globalScreenY = gy;
        pointer->updatePositions();
    }

    static std::shared_ptr<PxObject> box(double x, double y, double w, double h) {
        return lang::make<PxObject>(x, y, w, h);
    }

    pxltest::EngineGlobals saved;
    std::shared_ptr<PxPointer> pointer;
};

TEST_F(PxPointerTest, ScreenAndWorldPositionsFollowTheMainCamera) {
    struct Case {
        const char* label;
        // The camera setup and raw position come first, then the exact screen position, then the
        // truncated world and screen integers. Exact world values are not listed, since the loop
        // gets them as screen plus scroll.
        double camX, camY, zoom, initialZoom, scrollX, scrollY;
        std::int32_t gx, gy;
        double screenX, screenY;
        std::int32_t x, y, intScreenX, intScreenY;
    };
    // Per axis the screen value is (raw - camera + 0.5 * size * (zoom - initialZoom)) / zoom. For
    // raw x -121 at zoom 2 that is (-121 + 120) / 2 = -0.5. With scroll -200, screen x 110 becomes
    // world x -90.
    const Case cases[] = {
        {"plain camera", 0, 0, 1, 1, 0, 0, 100, 50, 100, 50, 100, 50, 100, 50},
        // (100 + 0.5 * 240 * (2 - 1)) / 2 = 110; (50 + 0.5 * 135) / 2 = 58.75
        {"zoom 2 over initial zoom 1", 0, 0, 2, 1, 0, 0, 100, 50, 110, 58.75, 110, 58, 110, 58},
        {"camera at x 20, scrolled", 20, 0, 1, 1, 30, -10, 100, 50, 80, 50, 110, 40, 80, 50},
        {"camera at y 30, scrolled", 0, 30, 1, 1, 30, -10, 100, 50, 100, 20, 130, 10, 100, 20},
        // (50 - 30 + 0.5 * 135) / 2 = 43.75
        {"camera at y 30, zoomed", 0, 30, 2, 1, 0, 0, 100, 50, 110, 43.75, 110, 43, 110, 43},
        {"zoomed and scrolled", 0, 0, 2, 1, -200, 0, 100, 50, 110, 58.75, -90, 58, 110, 58},
        // Truncation toward zero: -0.5 gives 0 and -1.5 gives -1.
        {"half a pixel left", 0, 0, 2, 1, 0, 0, -121, 0, -0.5, 33.75, 0, 33, 0, 33},
        {"one and a half left", 0, 0, 2, 1, 0, 0, -123, 0, -1.5, 33.75, -1, 33, -1, 33},
        {"world -1.5 to -1", 0, 0, 2, 1, -1, 0, -121, 0, -0.5, 33.75, -1, 33, 0, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Every camera field the cases vary is set again each round, so no case inherits from the
        // one before.
        PxG::camera->x = c.camX;
        PxG::camera->y = c.camY;
        PxG::camera->zoom = c.zoom;
        PxG::camera->initialZoom = c.initialZoom;
        PxG::camera->scroll->set(c.scrollX, c.scrollY);
        at(c.gx, c.gy);
        auto screen = pointer->getScreenPosition();
        EXPECT_DOUBLE_EQ(screen->x, c.screenX);
        EXPECT_DOUBLE_EQ(screen->y, c.screenY);
        // The point was handed out by the call, so it is given back to the pool once read.
        screen->put();
        EXPECT_EQ(pointer->screenX, c.intScreenX);
        EXPECT_EQ(pointer->screenY, c.intScreenY);
        EXPECT_EQ(pointer->x, c.x);
        EXPECT_EQ(pointer->y, c.y);
        auto world = pointer->getWorldPosition();
        EXPECT_DOUBLE_EQ(world->x, c.screenX + c.scrollX);
        EXPECT_DOUBLE_EQ(world->y, c.screenY + c.scrollY);
        world->put();
    }
}

TEST_F(PxPointerTest, PositionsOfAnotherCameraAndIntoGivenPoints) {
    // This camera starts at x 120, so raw x 130 is its screen x 10, and scroll 5 makes that world
    // x 15. For y, 20 plus 6 gives 26.
    auto other = lang::make<PxCamera>(120, 0, 120, 135, 1.0);
    other->scroll->set(5, 6);
    at(130, 20);
    // Starts at (-1, -1), a value none of the results have, so a call that failed to fill it would
    // show.
    auto point = PxPoint::get(-1, -1);
    EXPECT_EQ(pointer->getScreenPosition(other, point), point);
    EXPECT_DOUBLE_EQ(point->x, 10);
    EXPECT_DOUBLE_EQ(point->y, 20);
    EXPECT_EQ(pointer->getWorldPosition(other, point), point);
    EXPECT_DOUBLE_EQ(point->x, 15);
    EXPECT_DOUBLE_EQ(point->y, 26);
    // The world position may be computed into the shared scratch point.
    auto cached = pointer->getWorldPosition(other, PxPointer::_cachedPoint);
    EXPECT_DOUBLE_EQ(cached->x, 15);
    EXPECT_DOUBLE_EQ(cached->y, 26);
    // Uses the main camera, which has no offset or scroll here, so the raw position comes back and
    // replaces the other camera's values in the same point.
    auto position = pointer->getPosition(point);
    EXPECT_DOUBLE_EQ(position->x, 130);
    EXPECT_DOUBLE_EQ(position->y, 20);
    point->put();
}

TEST_F(PxPointerTest, UpdatingPositionsTakesNoPooledPoint) {
    // Compared again at the end: a point taken and not returned by the update, the box or the
    // overlap test would change the count.
    auto free = PxPoint::_pool.get_length();
    PxG::camera->scroll->set(3, 4);
    at(17, 9);
    auto target = box(10, 10, 10, 10);
    (void)pointer->overlaps(target);
    EXPECT_EQ(PxPoint::_pool.get_length(), free);
}

TEST_F(PxPointerTest, OverlapsObjectsAndGroups) {
    PxG::camera->scroll->set(100, 0);
    at(15, 15);  // world (115, 15)
    auto hit = box(110, 10, 10, 10);
    // Covers the pointer's screen position (15, 15) but not its world position, so it would match
    // if the scroll were left out.
    auto miss = box(10, 10, 10, 10);
    EXPECT_TRUE(pointer->overlaps(hit));
    EXPECT_FALSE(pointer->overlaps(miss));
    // Left and top edges inclusive, right and bottom exclusive.
    EXPECT_TRUE(pointer->overlaps(box(115, 15, 1, 1)));
    // The box spans x 105 to 115, and its right edge is exactly the pointer's world x.
    EXPECT_FALSE(pointer->overlaps(box(105, 10, 10, 10)));

    auto empty = lang::make<PxTypedGroup<PxBasic>>();
    EXPECT_FALSE(pointer->overlaps(empty));
    auto outer = lang::make<PxTypedGroup<PxBasic>>();
    auto inner = lang::make<PxTypedGroup<PxBasic>>();
    // The miss comes first, so the search has to go on past it and into the nested group.
    outer->add(miss);
    outer->add(inner);
    inner->add(hit);
    EXPECT_TRUE(pointer->overlaps(outer)) << "the hit inside the nested group counts";
    hit->exists = false;
    EXPECT_FALSE(pointer->overlaps(outer)) << "members that do not exist are skipped";
    EXPECT_FALSE(pointer->overlaps(lang::make<PxBasic>())) << "a plain basic object has no box";
}

TEST_F(PxPointerTest, OverlapsForAnotherCameraStartsFromTheMainCamerasWorldPosition) {
    at(15, 15);  // world (15, 15) for the main camera, which does not scroll
    auto other = lang::make<PxCamera>(0, 0, 240, 135, 1.0);
    other->scroll->set(100, 0);
    // A fixed object (scroll factor 0) under the pointer's screen spot.
    auto hud = box(10, 10, 10, 10);
    // With factor 0 the box ignores scrolling and stays at screen 10 to 20 for any camera.
    hud->scrollFactor->set(0, 0);
    EXPECT_TRUE(pointer->overlaps(hud));
    // For the other camera the main camera's world position (15, 15) is taken
    // back to that camera's screen: 15 - 100 lies left of the object.
    EXPECT_FALSE(pointer->overlaps(hud, other));
}
