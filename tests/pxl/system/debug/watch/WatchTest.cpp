/*
 * Makes watch and tracker windows directly and checks that their constructor arguments reach the
 * underlying debugger window. Windows made with a title alone take consecutive numbers, which also
 * pick their entry in the saved window settings. The last test puts a window on the stage and
 * closes it with a real click.
 */
#include "pxl/system/debug/watch/Tracker.h"
#include "pxl/system/debug/watch/Watch.h"

#include "platform/display/BitmapData.h"
#include "pxl/system/ui/PxSystemButton.h"
#include "tests/pxl/system/debug/DebugTestEnv.h"

namespace {
class WatchTest : public debugtest::DebugTest {};
}  // namespace

// A watch or tracker window made with a title alone is a plain debugger
// window: resizable, 0 by 0, no close button, numbered, shown by its entry.
TEST_F(WatchTest, ATitleAloneMakesAPlainNumberedWindow) {
    // Entry n belongs to the window numbered n, so the third window, number 2, starts hidden.
    PxG::save->data.setField("windowSettings", lang::Dynamic::array({true, true, false}));
    auto watch = lang::make<Watch>("Watch");
    auto tracker = lang::make<Tracker>("Tracker");
    auto third = lang::make<Tracker>("Third");
    EXPECT_EQ(watch->_id, 0);
    EXPECT_EQ(tracker->_id, 1);
    EXPECT_EQ(third->_id, 2);
    EXPECT_TRUE(tracker->visible());
    EXPECT_FALSE(third->visible()) << "its entry is false";
    EXPECT_EQ(tracker->_width, 0);
    EXPECT_NE(tracker->_handle, nullptr);
    EXPECT_EQ(tracker->_closeButton, nullptr);
    EXPECT_TRUE(tracker->_alwaysOnTop);
    EXPECT_EQ(tracker->_bounds, nullptr);
    EXPECT_TRUE(Tracker::staticClass().isSubclassOf(Watch::staticClass()));
}

TEST_F(WatchTest, EveryArgumentReachesTheWindow) {
    auto icon = lang::make<platform::BitmapData>(11, 11, true, 0xFFFFFFFF);
    auto bounds = std::make_shared<platform::Rectangle>(0, 0, 300, 200);
    // The arguments after the size are resizable, bounds, closable and always on top; false for
    // resizable means no handle is made.
    auto tracker = lang::make<Tracker>("Tracker", icon, 120, 70, false, bounds, true, false);
    EXPECT_EQ(tracker->_icon->bitmapData(), icon);
    EXPECT_EQ(tracker->_width, 120);
    EXPECT_EQ(tracker->_height, 70);
    EXPECT_EQ(tracker->_handle, nullptr);
    EXPECT_EQ(tracker->_bounds, bounds);
    EXPECT_NE(tracker->_closeButton, nullptr);
    EXPECT_FALSE(tracker->_alwaysOnTop);
    // A window made with these arguments takes no number, so the counter stays at 0.
    EXPECT_EQ(Window::WINDOW_AMOUNT, 0);
}

TEST_F(WatchTest, TheCloseButtonRunsTheWindowsDestroy) {
    auto watch = lang::make<Watch>("Watch", nullptr, 100, 60, true, nullptr, true);
    stage->addChild(watch);
    // The window is on the stage and has had a frame before the button's position is read, since
    // that position depends on its parents.
    frame();
    // Turns a point 4 pixels inside the button into the stage coordinates that click expects.
    const auto at = watch->_closeButton->localToGlobal({4, 4});
    click(at.x, at.y);
    // The parts are gone and the mouse listener is off, which shows that the click went through
    // destroy and did not merely hide the window.
    EXPECT_EQ(watch->_closeButton, nullptr);
    EXPECT_EQ(watch->_header, nullptr);
    EXPECT_FALSE(watch->hasEventListener(platform::MouseEvent::MOUSE_DOWN));
}
