// The parkable engine mouse: it follows the pointer like the engine's mouse
// until someone parks it, and the keyboard and gamepad cursor installs one
// once for the rest of the run.

#include "pxl/addons/ui/screens/PxUIMouse.h"

#include "pxl/PxG.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "tests/pxl/addons/ui/screens/ScreenTestEnv.h"

#include <gtest/gtest.h>

namespace {

// Whether the point a button's mouse test starts from (the world position
// of the mouse's surface position) lies on `object`.
bool buttonTestHits(const PxUIMouse& mouse, PxObject& object) {
    // The point must be read before put() hands it back for reuse, so the hit is stored first and
    // returned last.
    auto point = mouse.getWorldPosition();
    bool hit = object.overlapsPoint(point, true);
    point->put();
    return hit;
}

class PxUIMouseTest : public screentest::ScreenTest {
protected:
    // The base set-up has to run first, because the new mouse takes over the cursor container of
    // the mouse that PxG already holds.
    void SetUp() override {
        ScreenTest::SetUp();
        uiMouse = lang::make<PxUIMouse>(PxG::mouse->cursorContainer);
        PxG::set_mouse(uiMouse);
    }
    std::shared_ptr<PxUIMouse> uiMouse;
};

// The expected numbers fit a view scaled by four with the fraction dropped: 81 / 4 gives 20 and
// 162 / 4 gives 40.
TEST_F(PxUIMouseTest, FollowsThePointerLikeTheEngineMouseUntilParked) {
    ASSERT_EQ(PxG::mouse, uiMouse);
    EXPECT_TRUE(uiMouse->updateGlobalScreenPosition);
    InputTest::mouse(platform::MouseEvent::MOUSE_MOVE, 81, 162);
    step();
    EXPECT_EQ(uiMouse->_globalScreenX, 20);
    EXPECT_EQ(uiMouse->_globalScreenY, 40);
    EXPECT_EQ(uiMouse->x, 20);
    EXPECT_EQ(uiMouse->y, 40);
    step();
    EXPECT_EQ(uiMouse->_globalScreenX, 20) << "a second update gives the same";
    EXPECT_EQ(uiMouse->x, 20);
}

// The mouse is parked at (110, 65), inside the button placed at (100, 60). updatePositions() runs
// before the flag is cleared, so the derived position starts out matching the parked one.
TEST_F(PxUIMouseTest, AParkedMouseKeepsItsSurfacePositionWhileThePointerMoves) {
    auto button = keep(lang::make<PxUIButton>(100.0, 60.0, std::string("B")));
    uiMouse->_globalScreenX = 110;
    uiMouse->_globalScreenY = 65;
    uiMouse->updatePositions();
    uiMouse->updateGlobalScreenPosition = false;

    // The pointer goes to (8, 8), which is 2 on the surface, well away from the button. Only x and
    // y may take that value while the mouse is parked.
    InputTest::mouse(platform::MouseEvent::MOUSE_MOVE, 8, 8);
    step();
    EXPECT_EQ(uiMouse->_globalScreenX, 110);
    EXPECT_EQ(uiMouse->_globalScreenY, 65);
    EXPECT_EQ(uiMouse->x, 2) << "the derived position follows the pointer for this step";
    EXPECT_TRUE(buttonTestHits(*uiMouse, *button)) << "a button's test starts from the parked position";

    // No new move event is sent here: clearing the parking alone must let the next step pick up
    // the pointer's last place, 2.
    uiMouse->updateGlobalScreenPosition = true;
    step();
    EXPECT_EQ(uiMouse->_globalScreenX, 2);
    EXPECT_FALSE(buttonTestHits(*uiMouse, *button));
}

TEST_F(PxUIMouseTest, EveryCursorSharesTheOneParkableMouse) {
    // The fixture has already installed a parkable mouse, so a plain one is put back first.
    // Otherwise the first cursor would have nothing to replace.
    auto engineMouse = lang::make<PxMouse>(PxG::mouse->cursorContainer);
    PxG::set_mouse(engineMouse);
    auto first = keep(lang::make<PxUICursor>(nullptr));
    auto installed = std::dynamic_pointer_cast<PxUIMouse>(PxG::mouse);
    ASSERT_TRUE(installed);
    EXPECT_EQ(first->_newMouse, installed);
    auto second = keep(lang::make<PxUICursor>(nullptr));
    EXPECT_EQ(PxG::mouse, installed) << "no second mouse";
    EXPECT_EQ(second->_newMouse, installed);
    first->destroy();
    EXPECT_EQ(PxG::mouse, installed) << "the mouse outlives the cursor";
}

}  // namespace
