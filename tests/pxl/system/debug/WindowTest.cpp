/*
 * Checks the debug window through its whole life: building, sizing, hovering, dragging, resizing,
 * closing and destroying. A new window waits for a frame on which it is on the stage and only then
 * listens for the mouse, so the pointer tests place it first. A move sets the hover flags, a press
 * turns a set flag into a drag or a resize, and later moves carry that out until the release.
 * Windows without a close button also share a running number, which picks their entry in the saved
 * visibility list.
 */
#include "pxl/system/debug/Window.h"

#include "lang/ClassInfo.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "pxl/system/ui/PxSystemButton.h"
#include "tests/pxl/system/debug/DebugTestEnv.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

// Checked at compile time: a window is handed around by shared pointer and is never duplicated.
static_assert(!std::is_copy_constructible_v<Window>);

namespace {

// A window kind with its own destroy, as the tools window has.
class CountingWindow : public Window {
    LANG_CLASS(CountingWindow, Window)
public:
    // Tells apart "not closed", "closed once" and "closed twice", which the window's state alone
    // would not show.
    int destroys = 0;
    void destroy() override {
        ++destroys;
        // The base has to run too, since it lets go of the parts and listeners; without it the
        // checks after closing would fail.
        Super::destroy();
    }

protected:
    CountingWindow() = default;
    // The argument of lang::make ends up here; the size is fixed at 100 x 60, with a handle and
    // without bounds.
    void init(bool closable) { Super::init("counting", nullptr, 100, 60, true, nullptr, closable); }
};
LANG_DEFINE_CLASS(CountingWindow, "tests.CountingWindow", nullptr)

class WindowTest : public debugtest::DebugTest {
protected:
    // A window in a container at the stage's origin, activated by a frame.
    std::shared_ptr<Window> place(const std::shared_ptr<Window>& window, double x, double y) {
        // The order matters: the window must be in the container before the frame runs, or it
        // stays inactive and ignores every press.
        container->addChild(window);
        window->reposition(x, y);
        frame();
        return window;
    }

    void SetUp() override {
        DebugTest::SetUp();
        // With the container at the stage's origin, a window's x and y are also its stage
        // coordinates.
        stage->addChildAt(container, 0);
    }

    std::shared_ptr<platform::BitmapData> icon = lang::make<platform::BitmapData>(11, 11, true, 0xFFFFFFFF);
    std::shared_ptr<platform::Sprite> container = lang::make<platform::Sprite>();
};

}  // namespace

TEST_F(WindowTest, ConstructionBuildsThePartsInOrder) {
    // The size 0 by 0 is chosen so that no size update runs and the parts can be seen as they were
    // first built.
    auto window = lang::make<Window>("Title", icon, 0, 0, true, nullptr, true);
    // Later children are drawn and hit first, so the close button at the end stays reachable above
    // the header.
    std::vector<std::shared_ptr<platform::DisplayObject>> expected = {
        window->_shadow, window->_background, window->_header, window->_title,
        window->_icon,   window->_handle,     window->_closeButton};
    EXPECT_EQ(window->children(), expected);
    EXPECT_EQ(window->_title->text(), "Title");
    EXPECT_NEAR(window->_title->alpha(), 0.8, 1e-9);
    EXPECT_EQ(window->_title->y(), -1);
    EXPECT_EQ(window->_title->x(), 5 + 11 + 2) << "right of the icon";
    EXPECT_EQ(window->_icon->x(), 5);
    EXPECT_EQ(window->_icon->y(), 2);
    EXPECT_EQ(window->_icon->bitmapData(), icon);
    EXPECT_NEAR(window->_closeButton->alpha(), 0.8, 1e-9);
    EXPECT_FALSE(window->_closeButton->toggleMode) << "a click leaves its look alone";
    EXPECT_EQ(window->_background->bitmapData()->getPixel32(0, 0), 0xDD5F5F5Fu);
    // Row 14 is the last of the header's 15 rows, so the colour is checked at its far end.
    EXPECT_EQ(window->_header->bitmapData()->getPixel32(0, 14), 0xBB000000u);
    EXPECT_EQ(window->_shadow->bitmapData()->getPixel32(0, 1), 0xFF000000u);
    EXPECT_EQ(window->_handle->bitmapData()->width(), 10);
    EXPECT_EQ(window->_closeButton->width(), 8);
    EXPECT_EQ(window->minSize->x, 50);
    EXPECT_EQ(window->minSize->y, 30);
    EXPECT_EQ(window->maxSize->x, 1.79e308);

    // Size 0 by 0 skips the size update: the parts keep their first look.
    EXPECT_EQ(window->_width, 0);
    EXPECT_EQ(window->_header->width(), 1);
    EXPECT_EQ(window->_header->height(), 15);
    EXPECT_EQ(window->_background->y(), 15);
    EXPECT_EQ(window->_background->height(), 1);
    EXPECT_EQ(window->_shadow->y(), 0);
    EXPECT_EQ(window->_handle->x(), 0);
    EXPECT_EQ(window->_closeButton->x(), 0);

    // Without an icon the title moves left to 2, and parts that were not asked for stay null, so
    // code using them has to test for that.
    auto plain = lang::make<Window>("Plain", nullptr);
    EXPECT_EQ(plain->_title->x(), 2);
    EXPECT_EQ(plain->_icon, nullptr);
    EXPECT_NE(plain->_handle, nullptr);
    EXPECT_EQ(plain->_closeButton, nullptr);
    auto fixed = lang::make<Window>("Fixed", nullptr, 0, 0, false);
    EXPECT_EQ(fixed->_handle, nullptr);

    // One size given is enough for the first size update.
    auto tall = lang::make<Window>("Tall", nullptr, 0, 40);
    // The missing width counts as 0 and is raised to the minimum of 50, while 40 is above the
    // minimum height of 30 and stays.
    EXPECT_EQ(tall->_width, 50);
    EXPECT_EQ(tall->_height, 40);
    EXPECT_EQ(tall->_shadow->y(), 40);
}

// Sizes count by absolute value, truncated, then within the minimum and the
// maximum (the bounds' size); the parts follow.
TEST_F(WindowTest, ResizeTruncatesAbsoluteValuesWithinTheLimits) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* label;
        bool bounded;
        double width, height;
        int expectedWidth, expectedHeight;
    };
    // In the first row -120.7 becomes 120.7 and is cut to 120. Infinity is first brought down to
    // the largest integer, and only then do the bounds cut it to 200; without bounds that integer
    // is the result.
    const Case cases[] = {
        {"negative and fractional", false, -120.7, 80.9, 120, 80},
        {"below the minimum", false, 10, 10, 50, 30},
        {"capped by the bounds", true, 500, 500, 200, 100},
        {"not a number counts as 0", false, nan, nan, 50, 30},
        {"infinity saturates, then the bounds cap it", true, inf, -inf, 200, 100},
        {"infinity without bounds saturates", false, inf, 40, std::numeric_limits<std::int32_t>::max(), 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto bounds = c.bounded ? std::make_shared<platform::Rectangle>(0, 0, 200, 100) : nullptr;
        // Built at 0 by 0, so the sizes and places checked below come from the resize alone.
        auto window = lang::make<Window>("W", nullptr, 0, 0, true, bounds, true);
        window->resize(c.width, c.height);
        EXPECT_EQ(window->_width, c.expectedWidth);
        EXPECT_EQ(window->_height, c.expectedHeight);
        const double w = c.expectedWidth, h = c.expectedHeight;
        EXPECT_EQ(window->_header->width(), w);
        EXPECT_EQ(window->_background->width(), w);
        // The header takes the top 15 rows, so the background has only the rest: 65 for a height
        // of 80.
        EXPECT_EQ(window->_background->height(), h - 15);
        EXPECT_EQ(window->_shadow->width(), w);
        EXPECT_EQ(window->_shadow->y(), h);
        EXPECT_EQ(window->_handle->x(), w - 10);
        EXPECT_EQ(window->_handle->y(), h - 10);
        // The button is 8 wide and keeps 3 from the right edge: at a width of 120 it starts at
        // 109, just left of the handle's 110.
        EXPECT_EQ(window->_closeButton->x(), w - 8 - 3);
        EXPECT_EQ(window->_closeButton->y(), 3);
    }
}

TEST_F(WindowTest, BoundsKeepTheWindowInside) {
    auto bounds = std::make_shared<platform::Rectangle>(0, 0, 200, 100);
    auto window = lang::make<Window>("W", nullptr, 100, 50, true, bounds, true);
    EXPECT_EQ(window->maxSize->x, 200);
    EXPECT_EQ(window->maxSize->y, 100);
    struct Case {
        const char* label;
        double x, y;
        double expectedX, expectedY;
    };
    // A 100 x 50 window in 200 x 100 bounds can go no further than (100, 50). So y = 500 comes
    // back to 50 and x = 150 to 100.
    const Case cases[] = {
        {"left of and below the bounds", -20, 500, 0, 50},
        {"inside", 30, 20, 30, 20},
        {"past the right edge", 150, 0, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        window->reposition(c.x, c.y);
        EXPECT_EQ(window->x(), c.expectedX);
        EXPECT_EQ(window->y(), c.expectedY);
    }
    // The rectangle is the caller's: a change moves the limits, while the
    // maximum size stays what it was when the bounds were given.
    bounds->x = 50;
    window->reposition(0, 0);
    EXPECT_EQ(window->x(), 50);
    EXPECT_EQ(window->maxSize->x, 200);
    // A window wider than its bounds ends with its right edge on theirs.
    window->updateBounds(nullptr);
    // Taking the bounds away must lift the maximum size as well, or the width would stop at 200
    // here.
    window->resize(300, 50);
    window->updateBounds(std::make_shared<platform::Rectangle>(0, 0, 200, 100));
    EXPECT_EQ(window->_width, 300) << "new bounds resize nothing";
    // Setting bounds leaves the position alone; this call applies them. The right edge goes to
    // 200, so x = 200 - 300 = -100.
    window->bound();
    EXPECT_EQ(window->x(), -100);
}

// The hover flags follow the pointer over the window's area, edges
// included; a pointer left of or above it counts as on its edge.
TEST_F(WindowTest, HoverFlagsFollowThePointer) {
    // On the stage this window covers x 50 to 150 and y 50 to 110. Its title bar reaches down to y
    // = 65, and its handle fills the square from (140, 100) to (150, 110).
    auto window = place(lang::make<Window>("W", nullptr, 100, 60), 50, 50);
    auto fixed = place(lang::make<Window>("F", nullptr, 100, 60, false), 50, 200);
    struct Case {
        const char* label;
        double x, y;  // on the stage
        bool overHeader, overHandle;
    };
    // Edges count as inside, so y = 65 is on the title bar and 66 is not. In the last row x = 40
    // is -10 in the window and is taken as 0, which still lies on the title bar.
    const Case cases[] = {
        {"the title bar", 60, 55, true, false},
        {"the title bar's right end", 150, 55, true, false},
        {"the title bar's lowest row", 60, 65, true, false},
        {"just below the title bar", 60, 66, false, false},
        {"the handle's corner", 140, 100, false, true},
        {"the window's bottom-right corner", 150, 110, false, true},
        {"right of the handle", 151, 105, false, false},
        {"left of the handle", 139, 105, false, false},
        {"above the handle", 145, 99, false, false},
        {"right of the window", 151, 55, false, false},
        {"below the window", 60, 111, false, false},
        {"left of the title bar: on its left edge", 40, 55, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        move(c.x, c.y);
        EXPECT_EQ(window->_overHeader, c.overHeader);
        EXPECT_EQ(window->_overHandle, c.overHandle);
    }
    // Set by hand, because without a handle a hover does not set it. The move to (140, 250) is
    // (90, 50) in this window, where a handle would begin.
    fixed->_overHandle = true;
    move(140, 250);
    EXPECT_TRUE(fixed->_overHandle) << "a window without handle keeps the flag as it is";
    move(400, 300);
    EXPECT_FALSE(fixed->_overHandle) << "outside it clears";
}

TEST_F(WindowTest, DraggingByTheTitleBarFollowsThePointerInsideTheBounds) {
    auto window = std::static_pointer_cast<Window>(
        place(lang::make<Window>("W", nullptr, 100, 60, true, std::make_shared<platform::Rectangle>(0, 0, 400, 300)),
              50, 50));
    // The flag has to be set by a move first, because the press starts a drag only when it finds
    // the flag set.
    move(80, 55);  // window position (30, 5): the title bar
    EXPECT_TRUE(window->_overHeader);
    press(80, 55);
    EXPECT_TRUE(window->_dragging);
    struct Step {
        double x, y;
        double windowX, windowY;
    };
    // The grab point (30, 5) is taken off the pointer and the result kept in the bounds. (130,
    // 100) gives (100, 95); (400, 100) would give x = 370, but 400 - 100 = 300 is the limit; (10,
    // 0) would give (-20, -5) and stops at (0, 0).
    for (const Step& s : {Step{130, 100, 100, 95}, Step{400, 100, 300, 95}, Step{10, 0, 0, 0}}) {
        SCOPED_TRACE(s.x);
        // Cleared by hand, so a true value afterwards can only come from the move.
        window->_overHeader = false;
        move(s.x, s.y);
        EXPECT_TRUE(window->_overHeader) << "held over the title bar while dragging";
        EXPECT_EQ(window->x(), s.windowX);
        EXPECT_EQ(window->y(), s.windowY);
    }
    release(10, 0);
    EXPECT_FALSE(window->_dragging);
    move(200, 200);
    EXPECT_EQ(window->x(), 0) << "released: it stays";
}

TEST_F(WindowTest, ResizingByTheHandleKeepsTheGrabbedPointUnderThePointer) {
    auto window = place(lang::make<Window>("W", nullptr, 100, 60), 50, 50);
    // The grab lies 3 left of and 2 above the bottom-right corner. That distance has to be kept,
    // or the size would jump at the first move.
    move(147, 108);  // window position (97, 58): (W - 3, H - 2) on the handle
    EXPECT_TRUE(window->_overHandle);
    EXPECT_FALSE(window->_overHeader);
    press(147, 108);
    EXPECT_TRUE(window->_resizing);
    window->_overHandle = false;
    // (167, 128) is (117, 78) in the window; adding the 3 and 2 of the grab gives 120 x 80.
    move(167, 128);
    EXPECT_TRUE(window->_overHandle) << "held over the handle while resizing";
    EXPECT_EQ(window->_width, 120);
    EXPECT_EQ(window->_height, 80);
    EXPECT_EQ(window->x() + window->_width - 3, 167) << "the grabbed point follows";
    // (60, 60) is (10, 10) in the window, which would make 13 x 12, so the minimum of 50 x 30
    // takes over.
    move(60, 60);
    EXPECT_EQ(window->_width, 50) << "never below the minimum";
    EXPECT_EQ(window->_height, 30);
    release(60, 60);
    // A resize still under way would make the window 253 wide here; after the release the move
    // only clears the hover flag.
    move(300, 300);
    EXPECT_EQ(window->_width, 50);
    EXPECT_FALSE(window->_overHandle);
}

// Dragged far left of and above its window, the grip is taken to be on the
// window's left and top edges: the size stops at the minimum (a negative
// size would count by its absolute value and grow the window again).
TEST_F(WindowTest, TheGripDraggedLeftOfAndAboveItsWindowStopsAtTheMinimum) {
    auto window = place(lang::make<Window>("W", nullptr, 100, 60), 200, 150);
    move(297, 208);  // (W - 3, H - 2) on the handle
    press(297, 208);
    ASSERT_TRUE(window->_resizing);
    // Taken as it is, -180 + 3 = -177 would count as a width of 177. Held at the left edge it is 0
    // + 3 = 3, which the minimum raises to 50.
    move(20, 10);  // (-180, -140) in the window
    EXPECT_EQ(window->_width, 50);
    EXPECT_EQ(window->_height, 30);
    EXPECT_EQ(window->x(), 200) << "a resize does not move the window";
    release(20, 10);
}

TEST_F(WindowTest, GrabbingRaisesTheWindowOnlyWhenAlwaysOnTop) {
    struct Case {
        const char* label;
        bool alwaysOnTop;
        double x, y;  // where it is grabbed
        int index;
    };
    // The container holds two windows, so index 1 means raised to the top and 0 means left below.
    // (95, 55) lies on the handle, which covers 90 to 100 by 50 to 60.
    const Case cases[] = {
        {"by the title bar", true, 10, 5, 1},
        {"by the handle", true, 95, 55, 1},
        {"not always on top, by the title bar", false, 10, 5, 0},
        {"not always on top, by the handle", false, 95, 55, 0},
        {"by the body: not grabbed", true, 30, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Destroying a window leaves it in its parent, so the windows of the row before have to be
        // taken out or the indices would be off.
        container->removeChildren();
        auto lower = place(lang::make<Window>("lower", nullptr, 100, 60, true, nullptr, false, c.alwaysOnTop), 0, 0);
        // The two windows do not overlap, so the press reaches the lower one and cannot raise the
        // other by accident.
        auto upper = place(lang::make<Window>("upper", nullptr, 100, 60), 200, 0);
        move(c.x, c.y);
        press(c.x, c.y);
        EXPECT_EQ(container->getChildIndex(lower), c.index);
        release(c.x, c.y);
        lower->destroy();
        upper->destroy();
    }
}

// Windows without a close button are numbered and take their first
// visibility from "windowSettings" in the engine's save.
TEST_F(WindowTest, SavedVisibilityByWindowNumber) {
    const lang::Dynamic unset;
    struct Case {
        const char* label;
        lang::Dynamic settings;
        int windowsBefore;
        bool visible;
    };
    // The number counts from 0 and is the index into the list: with 10 windows before it, a window
    // looks for entry 10, while the new list ends at 9. Only a real boolean true shows the window;
    // a missing entry or one of another type hides it.
    const Case cases[] = {
        {"no list yet: made with ten true entries", unset, 2, true},
        {"the eleventh window has no entry", unset, 10, false},
        {"a false entry", lang::Dynamic::array({true, false}), 1, false},
        {"a true entry", lang::Dynamic::array({true, false}), 0, true},
        {"a null entry", lang::Dynamic::array({lang::Dynamic(), true}), 0, false},
        {"an entry that is no boolean", lang::Dynamic::array({1}), 0, false},
        {"a list that is a text", lang::Dynamic(std::string("true")), 0, false},
        {"a list that is a number", lang::Dynamic(10), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(PxG::save->bind("pxl"));
        PxG::save->data.setField("windowSettings", c.settings);
        // The counter is shared by all windows, so setting it stands for windows made earlier
        // without having to build them.
        Window::WINDOW_AMOUNT = c.windowsBefore;
        auto window = lang::make<Window>("W", nullptr);
        EXPECT_EQ(window->_id, c.windowsBefore);
        EXPECT_EQ(Window::WINDOW_AMOUNT, c.windowsBefore + 1);
        EXPECT_EQ(window->visible(), c.visible);
        auto stored = PxG::save->data.field("windowSettings");
        // Only when no list is there is one made. A value of the wrong type is kept and not
        // replaced, as the comparison in the other branch checks.
        if (c.settings.isNull()) {
            ASSERT_TRUE(stored.isArray());
            EXPECT_EQ(stored.asArray()->size(), 10u);
            for (const auto& entry : *stored.asArray()) EXPECT_TRUE(entry.isBool() && entry.asBool());
        } else {
            EXPECT_TRUE(stored == c.settings) << "a list that is there is left as it is";
        }
    }
}

TEST_F(WindowTest, TheNewListIsWrittenToTheSaveFile) {
    // Making the window is all that happens before the save is closed, so the list must have been
    // written during construction.
    auto window = lang::make<Window>("W", nullptr);
    PxG::save->destroy();
    // Drops the copies held in memory, so the next bind has to read what was really stored.
    platform::SharedObject::forgetAll();
    ASSERT_TRUE(PxG::save->bind("pxl"));
    auto stored = PxG::save->data.field("windowSettings");
    ASSERT_TRUE(stored.isArray()) << "flushed when made";
    EXPECT_EQ(stored.asArray()->size(), 10u);
}

TEST_F(WindowTest, AWindowWithACloseButtonIsNotNumbered) {
    auto window = lang::make<Window>("W", nullptr, 0, 0, true, nullptr, true);
    // The counter must not move, or opening a closable window would shift the saved entries of the
    // windows made after it.
    EXPECT_EQ(Window::WINDOW_AMOUNT, 0);
    EXPECT_EQ(window->_id, 0);
    EXPECT_TRUE(window->visible());
    EXPECT_TRUE(PxG::save->data.field("windowSettings").isNull()) << "neither read nor written";
}

TEST_F(WindowTest, AnUnboundSaveLeavesTheWindowShownAndStoresNothing) {
    // With nothing bound there is no list to ask, so the window falls back to being shown, yet it
    // still takes a number.
    PxG::save->destroy();
    auto window = lang::make<Window>("W", nullptr);
    EXPECT_TRUE(window->visible());
    EXPECT_EQ(Window::WINDOW_AMOUNT, 1);
}

// A press on the close button also starts a drag (it lies on the title
// bar); the click needs a release on the button, and closing runs the
// most derived destroy.
TEST_F(WindowTest, TheCloseButtonDestroysTheWindowThroughItsOwnDestroy) {
    auto window = std::static_pointer_cast<CountingWindow>(place(lang::make<CountingWindow>(true), 100, 50));
    // A window of 100 at x = 100 now touches the right limit of 200. It can be dragged left but
    // not further right, which lets the pointer leave the button later on.
    window->updateBounds(std::make_shared<platform::Rectangle>(0, 0, 200, 200));
    // Kept here because the window clears its own pointer to the button when it is destroyed.
    auto button = window->_closeButton;
    // The middle of the 8 x 8 button: 100 + 89 + 4 = 193 across and 50 + 3 + 4 = 57 down.
    const double buttonX = 100 + 100 - 8 - 3 + 4, buttonY = 50 + 3 + 4;
    move(buttonX, buttonY);
    press(buttonX, buttonY);
    EXPECT_TRUE(window->_dragging);
    move(buttonX - 20, buttonY + 10);
    EXPECT_EQ(window->x(), 80) << "dragged while the button is held";
    // The pointer is at x = 253 and the window ends at 200, so the next release falls outside the
    // button.
    move(buttonX + 60, buttonY + 10);
    EXPECT_EQ(window->x(), 100) << "held inside the bounds, so the pointer leaves the button";
    release(buttonX + 60, buttonY + 10);
    EXPECT_EQ(window->destroys, 0) << "a release away does not close";
    EXPECT_FALSE(window->_dragging);
    // The drag has left the window 10 lower, at y = 60, so the button now covers y 63 to 71 and
    // the pointer has to be at 67 to meet it.
    move(buttonX, buttonY + 10);
    release(buttonX, buttonY + 10);
    EXPECT_EQ(window->destroys, 1) << "a later release on the button completes the click";
    EXPECT_EQ(window->parent(), container) << "it stays in its parent";
    EXPECT_EQ(window->_closeButton, nullptr);
    EXPECT_EQ(window->_header, nullptr);
    EXPECT_EQ(window->_title, nullptr);
    EXPECT_FALSE(window->minSize);
    EXPECT_FALSE(window->maxSize);
    EXPECT_EQ(window->_bounds, nullptr);
    std::vector<std::shared_ptr<platform::DisplayObject>> left = {button};
    EXPECT_EQ(window->children(), left) << "only the destroyed close button remains";
    EXPECT_FALSE(button->hasEventListener(platform::MouseEvent::MOUSE_UP));
}

TEST_F(WindowTest, DestroyKeepsTheIconAsAChild) {
    auto window = lang::make<Window>("W", icon, 100, 60);
    // Taken before destroy, so the check does not depend on what the window's own pointer holds
    // afterwards.
    auto shown = window->_icon;
    window->destroy();
    std::vector<std::shared_ptr<platform::DisplayObject>> left = {shown};
    EXPECT_EQ(window->children(), left);
}

// Grabbed by the title bar or by the handle, with its flag set: once the
// parent is hidden a move clears both flags and neither moves nor resizes.
TEST_F(WindowTest, AHiddenParentStopsHoverDragAndResize) {
    struct Case {
        const char* label;
        double x, y;  // the grab, on the stage
        bool header;
    } cases[] = {
        {"dragging by the title bar", 80, 55, true},
        {"resizing by the handle", 147, 108, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The row before hid the container, and in a hidden parent the new window could not be
        // grabbed at all.
        container->setVisible(true);
        auto window = place(lang::make<Window>("W", nullptr, 100, 60), 50, 50);
        move(c.x, c.y);
        press(c.x, c.y);
        ASSERT_EQ(window->_overHeader, c.header);
        ASSERT_EQ(window->_overHandle, !c.header);
        container->setVisible(false);
        // If the grab still worked, this move would bring the dragged window to (90, 80) or make
        // the resized one 140 x 90.
        move(c.x + 40, c.y + 30);
        EXPECT_EQ(window->x(), 50);
        EXPECT_EQ(window->y(), 50);
        EXPECT_EQ(window->_width, 100);
        EXPECT_EQ(window->_height, 60);
        EXPECT_FALSE(window->_overHeader);
        EXPECT_FALSE(window->_overHandle);
        release(c.x + 40, c.y + 30);
        window->destroy();
        // Removed by hand, since destroy leaves the window in its parent and it would lie under
        // the next row's window.
        container->removeChild(window);
    }
}

// After destroy nothing reaches the window: neither a drag under way, nor
// the frame that would have activated a window not yet on the stage.
TEST_F(WindowTest, DestroyedItNoLongerListens) {
    auto dragged = place(lang::make<Window>("W", nullptr, 100, 60), 50, 50);
    move(80, 55);
    press(80, 55);
    dragged->destroy();
    EXPECT_FALSE(dragged->_drag) << "let go of with the other parts";
    EXPECT_FALSE(dragged->_dragging) << "the drag under way ends";
    // If the drag went on, the grab point (30, 5) would bring the window to x = 170.
    move(200, 200);
    EXPECT_EQ(dragged->x(), 50);
    EXPECT_FALSE(dragged->hasEventListener(platform::MouseEvent::MOUSE_DOWN));

    auto waiting = lang::make<Window>("W", nullptr, 100, 60);
    EXPECT_TRUE(waiting->hasEventListener(platform::Event::ENTER_FRAME));
    waiting->destroy();
    EXPECT_FALSE(waiting->hasEventListener(platform::Event::ENTER_FRAME));
    // The frame in here would have activated a waiting window; with its frame listener gone it
    // never starts listening for the mouse.
    place(waiting, 0, 0);
    EXPECT_FALSE(waiting->hasEventListener(platform::MouseEvent::MOUSE_DOWN)) << "never activated";

    // Every operation stays safe.
    dragged->resize(10, 10);
    // Moving still works without parts or bounds: x becomes 5, and none of the calls after it, the
    // second destroy included, changes that.
    dragged->reposition(5, 5);
    dragged->updateBounds(nullptr);
    dragged->bound();
    dragged->close();
    dragged->destroy();
    EXPECT_EQ(dragged->x(), 5);
}

TEST_F(WindowTest, AWindowOffTheStageWaitsForAFrameOnIt) {
    auto window = lang::make<Window>("W", nullptr, 100, 60);
    // A frame off the stage must not use up the wait, or a window added later would never react to
    // the mouse.
    frame();
    EXPECT_TRUE(window->hasEventListener(platform::Event::ENTER_FRAME)) << "still waiting";
    EXPECT_FALSE(window->hasEventListener(platform::MouseEvent::MOUSE_DOWN));
    // The first frame on the stage swaps the listeners: the frame one goes, so activation runs
    // once, and the mouse one comes.
    place(window, 0, 0);
    EXPECT_FALSE(window->hasEventListener(platform::Event::ENTER_FRAME));
    EXPECT_TRUE(window->hasEventListener(platform::MouseEvent::MOUSE_DOWN));
}
