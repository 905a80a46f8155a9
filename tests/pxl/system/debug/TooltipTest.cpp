/*
 * Checks how tooltips are registered, sized, placed, shown and let go. Tooltip::add appends each
 * one to a shared list and to the container, and listens to the owner's mouse over and out; remove
 * undoes all of this. The pointer tests send moves through the stage, so a tooltip reacts as it
 * would to real input. Size and position are separate steps: a new maxSize counts only after
 * updateSize, and ensureOnScreen works with the size reached by then.
 */
#include "pxl/system/debug/Tooltip.h"

#include "lang/Exception.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "pxl/system/debug/TooltipOverlay.h"
#include "tests/pxl/system/debug/DebugTestEnv.h"

#include <limits>
#include <type_traits>

// Checked at compile time: an overlay is held by shared pointers and compared by identity, so it
// must not be copied.
static_assert(!std::is_copy_constructible_v<TooltipOverlay>);

namespace {

// A control (a sprite with a 20 x 20 bitmap) at (100, 100) on the stage.
class TooltipTest : public debugtest::DebugTest {
protected:
    void SetUp() override {
        DebugTest::SetUp();
        // The bitmap gives the sprite an area to hit: with the control at (100, 100), a pointer at
        // (105, 105) is over it.
        control->addChild(lang::make<platform::Bitmap>(lang::make<platform::BitmapData>(20, 20, true, 0xFF808080)));
        control->setX(100);
        control->setY(100);
        // Index 0 puts the control beneath whatever the stage already holds.
        stage->addChildAt(control, 0);
    }
    std::shared_ptr<platform::Sprite> control = lang::make<platform::Sprite>();
};

}  // namespace

TEST_F(TooltipTest, AddWithoutAContainerIsAClearError) {
    // The error has to come before any change, so a failed add leaves neither a list entry nor a
    // listener on the control.
    Tooltip::_container = nullptr;
    try {
        (void)Tooltip::add(control, "tip");
        FAIL() << "no error";
    } catch (const lang::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("no container"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Tooltip::_tooltips.empty()) << "nothing made";
    EXPECT_FALSE(control->hasEventListener(platform::MouseEvent::MOUSE_OVER));
}

TEST_F(TooltipTest, AddPutsAHiddenTooltipOnTopOfTheContainer) {
    // This sprite takes index 0, so the tooltips must land at 1 and 2: each is added above what is
    // there, and the list keeps the order of the calls.
    tooltips->addChild(lang::make<platform::Sprite>());
    auto first = Tooltip::add(control, "Pointer");
    auto second = Tooltip::add(nullptr, "");
    EXPECT_FALSE(first->visible());
    EXPECT_EQ(tooltips->getChildIndex(first), 1);
    EXPECT_EQ(tooltips->getChildIndex(second), 2);
    EXPECT_EQ(Tooltip::_tooltips, (std::vector<std::shared_ptr<TooltipOverlay>>{first, second}));
    // The owner is held weakly, so it has to be locked before it can be compared.
    EXPECT_EQ(first->owner.lock(), control);
    EXPECT_TRUE(control->hasEventListener(platform::MouseEvent::MOUSE_OVER));
    EXPECT_TRUE(control->hasEventListener(platform::MouseEvent::MOUSE_OUT));
    EXPECT_EQ(first->textField->text(), "Pointer");
    EXPECT_TRUE(first->textField->wordWrap());
    EXPECT_NEAR(first->textField->alpha(), 0.8, 1e-9);
    EXPECT_EQ(first->textField->x(), 2);
    EXPECT_EQ(first->textField->y(), 1);
    // Child order is drawing order: the shadow lies lowest and the text is drawn over the
    // background.
    std::vector<std::shared_ptr<platform::DisplayObject>> order = {first->_shadow, first->_background,
                                                                   first->textField};
    EXPECT_EQ(first->children(), order);
}

// The box is the content size plus 8; the content is the fixed size where
// it is above 0, else the text's own (9 x 15 per character of the debugger
// font at 12).
TEST_F(TooltipTest, TheBoxIsTheContentSizePlusEight) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* label;
        const char* text;
        double width, height;
        int boxWidth, boxHeight;
        double shownWidth, shownHeight;
    };
    // "Pointer" has 7 characters: 7 x 9 = 63 wide, plus 8 gives a box of 71; 15 high plus 8 gives
    // 23. The shown size is 2 more each way: the text field is as wide as the box but starts at x
    // = 2, and the shadow adds 2 rows below. "Mover (Shift)" has 13 characters, so 117 + 8 = 125.
    const Case cases[] = {
        {"fixed 60 by 14", "Pointer", 60, 14, 68, 22, 70, 24},
        {"a fixed width, the text's height", "Pointer", 100, 0, 108, 23, 110, 25},
        {"the text's size: 63 by 15", "Pointer", 0, 0, 71, 23, 73, 25},
        {"negative sizes take the text's", "Pointer", -5, -1, 71, 23, 73, 25},
        {"not a number takes the text's", "Pointer", nan, nan, 71, 23, 73, 25},
        {"fractions are cut", "Pointer", 60.9, 14.9, 68, 22, 70, 24},
        {"a text wider than a new field's box stays on one line", "Mover (Shift)", 0, 0, 125, 23, 127, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto tip = lang::make<TooltipOverlay>(nullptr, c.text, c.width, c.height);
        EXPECT_EQ(tip->_width, c.boxWidth);
        EXPECT_EQ(tip->_height, c.boxHeight);
        EXPECT_EQ(tip->_background->getBounds(tip.get()), platform::Rectangle(0, 0, c.boxWidth, c.boxHeight));
        EXPECT_EQ(tip->_shadow->getBounds(tip.get()), platform::Rectangle(0, c.boxHeight, c.boxWidth, 2));
        EXPECT_EQ(tip->textField->width(), c.boxWidth);
        EXPECT_EQ(tip->width(), c.shownWidth);
        EXPECT_EQ(tip->height(), c.shownHeight);
    }
    // Infinity has no integer value, and adding 8 to the largest integer would overflow, so the
    // width has to stop at the limit.
    auto huge = lang::make<TooltipOverlay>(nullptr, "x", inf, 10);
    EXPECT_EQ(huge->_width, std::numeric_limits<std::int32_t>::max()) << "saturated, not wrapped round";

    auto later = lang::make<TooltipOverlay>(nullptr, "Pointer");
    later->maxSize = platform::Point(100, 30);
    EXPECT_EQ(later->_width, 71) << "the size changes only through updateSize";
    later->updateSize();
    EXPECT_EQ(later->_width, 108);
    EXPECT_EQ(later->_height, 38);
}

// Shown 10 pixels right of and below where the pointer entered, moved back
// onto the 640 x 360 stage (a 70 x 24 box here).
TEST_F(TooltipTest, ShownBesideThePointerAndKeptOnTheStage) {
    struct Case {
        const char* label;
        double controlX, controlY;
        double x, y;
        double tipX, tipY;
    };
    // In the last row the wished place is (610, 360). A 70 x 24 tooltip fits no further than 640 -
    // 70 = 570 and 360 - 24 = 336. In the row before, 510 + 70 and 310 + 24 are still within the
    // stage.
    const Case cases[] = {
        {"room enough", 100, 100, 105, 105, 115, 115},
        {"at (500, 300): still room", 490, 290, 500, 300, 510, 310},
        {"at (600, 350): right and bottom edges on the stage's", 590, 340, 600, 350, 570, 336},
    };
    auto tip = Tooltip::add(control, "Pointer");
    // A content of 60 x 14 makes a 68 x 22 box, which is shown as 70 x 24.
    tip->maxSize = platform::Point(60, 14);
    tip->updateSize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Leaving the control first hides the tooltip, so the move further down is a new entry and
        // places it afresh. The control is moved only while the pointer is away from it.
        move(5, 5);
        EXPECT_FALSE(tip->visible());
        control->setX(c.controlX);
        control->setY(c.controlY);
        move(c.x, c.y);
        EXPECT_TRUE(tip->visible());
        EXPECT_EQ(tip->x(), c.tipX);
        EXPECT_EQ(tip->y(), c.tipY);
    }
}

TEST_F(TooltipTest, EnsureOnScreenMovesLeftAndTopEdgesFirst) {
    auto tip = Tooltip::add(nullptr, "");
    tip->maxSize = platform::Point(60, 14);
    tip->updateSize();
    struct Case {
        const char* label;
        double x, y;
        double expectedX, expectedY;
    };
    // 570 + 70 is exactly 640, so touching the edge moves nothing. From (630, 359) both far edges
    // stick out and the tooltip goes back to (570, 336).
    const Case cases[] = {
        {"inside", 500, 300, 500, 300},
        {"off the left and top", -30, -4, 0, 0},
        {"just touching the right edge", 570, 0, 570, 0},
        {"past both far edges", 630, 359, 570, 336},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        tip->setX(c.x);
        tip->setY(c.y);
        tip->ensureOnScreen();
        EXPECT_EQ(tip->x(), c.expectedX);
        EXPECT_EQ(tip->y(), c.expectedY);
    }
    // A tooltip on another stage keeps to that one.
    auto small = lang::make<platform::Stage>(200, 100);
    small->addChild(tip);
    tip->setX(190);
    tip->setY(90);
    tip->ensureOnScreen();
    EXPECT_EQ(tip->x(), 130);
    EXPECT_EQ(tip->y(), 76);
    // Back in the container, the tooltip is measured against the 640 x 360 stage again.
    tooltips->addChild(tip);

    // 700 + 8 for the box + 2 shown beyond it is 710. The right edge is corrected last and wins,
    // so x ends at -70 although the left edge was in order.
    tip->maxSize = platform::Point(700, 14);
    tip->updateSize();
    tip->setX(10);
    tip->ensureOnScreen();
    EXPECT_EQ(tip->x(), 640 - 710) << "wider than the stage: its left edge ends off it";
}

TEST_F(TooltipTest, OverWhileShownDoesNotMoveItAndOutHidesIt) {
    auto tip = Tooltip::add(control, "Pointer");
    // Added later, this one starts above the first, so the first can be topmost only if showing it
    // raises it.
    auto other = Tooltip::add(nullptr, "");
    move(105, 105);
    ASSERT_TRUE(tip->visible());
    EXPECT_EQ(tooltips->getChildIndex(tip), tooltips->numChildren() - 1) << "shown on top of the others";
    move(110, 110);
    EXPECT_EQ(tip->x(), 115) << "it does not follow the pointer";
    // Sent straight to the control, past the stage's own tracking of over and out. Acting on it
    // would put the tooltip at 200 + 10 = 210.
    auto still = lang::make<platform::MouseEvent>(platform::MouseEvent::MOUSE_OVER);
    still->stageX = 200;
    control->dispatchEvent(still);
    EXPECT_EQ(tip->x(), 115) << "an over while shown changes nothing";
    move(300, 300);
    EXPECT_FALSE(tip->visible());
    EXPECT_EQ(tip->x(), 115);
    // Raising belongs to setVisible itself, so it also works for a tooltip that no pointer has
    // shown.
    other->setVisible(true);
    EXPECT_EQ(tooltips->getChildIndex(other), tooltips->numChildren() - 1);
}

TEST_F(TooltipTest, ATooltipWithoutOwnerIsShownOnlyByItsUser) {
    auto tip = Tooltip::add(nullptr, "readout");
    // The pointer is over the control here, but this tooltip was not tied to it.
    move(105, 105);
    EXPECT_FALSE(tip->visible());
    tip->setVisible(true);
    EXPECT_TRUE(tip->visible());
    tip->setVisible(false);
    EXPECT_FALSE(tip->visible());
}

TEST_F(TooltipTest, RemovedItLetsGoOfItsControl) {
    auto tip = Tooltip::add(control, "Pointer");
    // The test's own pointer keeps the tooltip alive, so what remove has undone can still be
    // looked at.
    Tooltip::remove(tip);
    EXPECT_TRUE(Tooltip::_tooltips.empty());
    EXPECT_EQ(tip->parent(), nullptr);
    EXPECT_FALSE(control->hasEventListener(platform::MouseEvent::MOUSE_OVER));
    EXPECT_FALSE(control->hasEventListener(platform::MouseEvent::MOUSE_OUT));
    EXPECT_EQ(tip->owner.lock(), nullptr);
    // The control is still on the stage and under the pointer; with its listeners gone, entering
    // it shows nothing.
    move(105, 105);
    EXPECT_FALSE(tip->visible());
    Tooltip::remove(tip);  // again: harmless
    Tooltip::remove(nullptr);
}
