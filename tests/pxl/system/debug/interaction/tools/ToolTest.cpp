/*
 * Checks the debugger's tools from a bare object up to drawing: what a tool holds before it has a
 * window, what init and setButton add, and when it counts as active. The fixture's brain is the
 * window the tools belong to; it hands out the built-in tools by name, and activation goes through
 * its setActiveTool. Several tests write a tool's fields directly to reach a state without playing
 * out the mouse input for it.
 */
#include "pxl/system/debug/interaction/tools/Tool.h"

#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/debug/TooltipOverlay.h"
#include "pxl/system/debug/interaction/tools/GraphicCursorCross.h"
#include "pxl/system/debug/interaction/tools/GraphicMoverTool.h"
#include "pxl/system/debug/interaction/tools/Mover.h"
#include "pxl/system/debug/interaction/tools/Pointer.h"
#include "pxl/system/ui/PxSystemButton.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/system/debug/interaction/InteractionEnv.h"

#include <type_traits>

static_assert(!std::is_copy_constructible_v<Tool>);

using debugtest::InteractionTest;

TEST(Tool, BeforeInitItIsAnUnknownToolWithoutWindow) {
    auto tool = lang::make<Tool>();
    EXPECT_EQ(tool->getName(), "(Unknown tool)");
    EXPECT_FALSE(tool->_shortcut);
    EXPECT_EQ(tool->button, nullptr);
    EXPECT_EQ(tool->cursor, nullptr);
    EXPECT_EQ(tool->cursorInUse, "");
    EXPECT_FALSE(tool->isActive());
    tool->onButtonClicked();  // no window to activate it in
    EXPECT_FALSE(tool->isActive());
    // The cursor is kept, with no window to register it with.
    auto cursor = lang::make<GraphicCursorCross>(0, 0);
    // Must work before init, when there is no brain yet: the tool keeps the cursor and skips the
    // registration.
    tool->setCursor(cursor);
    EXPECT_EQ(tool->cursor, cursor);
    tool->destroy();
}

TEST_F(InteractionTest, AButtonMadeForAnUnnamedToolCarriesItsName) {
    auto tool = lang::make<Tool>();
    tool->init(brain);
    EXPECT_EQ(tool->_brain.lock(), brain);
    // The class passed in supplies the icon, here an 11 pixel wide bitmap; the tool's name becomes
    // the tooltip text.
    tool->setButton(GraphicMoverTool::staticClass());
    ASSERT_NE(tool->button, nullptr);
    EXPECT_EQ(tool->button->_icon->bitmapData()->width(), 11);
    EXPECT_TRUE(tool->button->toggleMode);
    EXPECT_TRUE(tool->button->toggled);
    EXPECT_EQ(tool->_tooltip->textField->text(), "(Unknown tool)");
    auto other = lang::make<Tool>();
    other->init(brain);
    // Set ahead of setButton so that the shortcut appears in brackets after the name in the
    // tooltip.
    other->_shortcut = "Ctrl";
    other->setButton(PxPoint::staticClass());
    EXPECT_EQ(other->button->_icon, nullptr) << "a class that makes no bitmap gives no picture";
    EXPECT_EQ(other->_tooltip->textField->text(), "(Unknown tool) (Ctrl)");
    other->destroy();
    tool->destroy();
}

TEST_F(InteractionTest, PointerAndMoverSettings) {
    auto pointer = std::static_pointer_cast<Pointer>(tool("Pointer"));
    auto mover = std::static_pointer_cast<Mover>(tool("Mover"));
    EXPECT_FALSE(pointer->_shortcut);
    EXPECT_EQ(pointer->cursor->width(), 11);
    // Column 5 is the middle of the 11 columns 0 to 10.
    EXPECT_EQ(pointer->cursor->getPixel32(5, 0), 0xFFFFFFFFu) << "the crosshair's column";
    EXPECT_FALSE(pointer->_selectionHappening);
    EXPECT_EQ(pointer->_selectionArea->width, 0);
    EXPECT_EQ(mover->_shortcut, "Shift");
    EXPECT_EQ(mover->cursor->width(), 11);
    EXPECT_EQ(mover->_lastCursorPosition->x, 0) << "no pointer move before it was registered";
    EXPECT_EQ(mover->_lastCursorPosition->y, 0);
}

TEST_F(InteractionTest, TheMoverRemembersThePointerWhereItWasRegistered) {
    // The pointer has to move before addTool, since registration is when the mover takes over the
    // position.
    move(300, 200);
    auto mover = lang::make<Mover>();
    brain->addTool(mover);
    EXPECT_EQ(mover->_lastCursorPosition->x, brain->pxlPointer->x);
    EXPECT_EQ(mover->_lastCursorPosition->y, brain->pxlPointer->y);
    // Rules out a pass in which both sides are still at the initial 0.
    EXPECT_NE(mover->_lastCursorPosition->x, 0);
}

TEST_F(InteractionTest, AToolIsActiveWhileItIsTheActiveToolOfAShownWindow) {
    auto pointer = tool("Pointer");
    EXPECT_FALSE(pointer->isActive());
    brain->setActiveTool(pointer);
    EXPECT_TRUE(pointer->isActive());
    PxG::debugger->visible = false;
    EXPECT_TRUE(pointer->isActive()) << "the debugger's visibility is not asked";
    // Hiding the tools window itself ends the active state, although the pointer is still the tool
    // last activated.
    brain->setVisible(false);
    EXPECT_FALSE(pointer->isActive());
}

// Without a selection being made the pointer tool draws nothing.
TEST_F(InteractionTest, ThePointerDrawsOnlyASelectionBeingMade) {
    auto pointer = std::static_pointer_cast<Pointer>(tool("Pointer"));
    auto& area = *pointer->_selectionArea;
    area.x = 5;
    area.y = 5;
    area.width = 20;
    area.height = 10;
    // Opaque black, 40 by 30, so the area from (5, 5) to (25, 15) lies wholly inside the picture.
    blitgolden::BlitScene scene(40, 30, 0xFF000000);
    for (bool happening : {false, true}) {
        SCOPED_TRACE(happening);
        // The area is the same in both passes; this flag alone decides whether it is drawn.
        pointer->_selectionHappening = happening;
        auto shot = scene.draw([&] { pointer->draw(); });
        int darkRed = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) darkRed += shot->getPixel32(x, y) == 0xFFBB0000u;
        // One pixel of the exact opaque colour is enough; the shape of the frame is not checked.
        EXPECT_EQ(darkRed > 0, happening);
    }
}
