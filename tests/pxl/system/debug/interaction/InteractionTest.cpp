/*
 * Exercises the debugger's tools window: the tools and cursors it sets up, how an active tool
 * replaces the system cursor and takes the buttons from the engine mouse, and what destroying it
 * releases. The fixture puts the window in an overlay of its own, while PxG::debugger is a
 * separate object whose `visible` flag decides whether the window is active. Tests send pointer
 * and key events or call the window directly, then read its flags, its cursor container and the
 * engine mouse. That mouse is shared through PxG, so they also check what ending, hiding or
 * destroying gives back.
 */
#include "pxl/system/debug/interaction/Interaction.h"

#include "lang/Exception.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/text/TextField.h"
#include "pxl/PxSprite.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/debug/TooltipOverlay.h"
#include "pxl/system/debug/interaction/tools/Pointer.h"
#include "pxl/system/debug/interaction/tools/Transform.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"
#include "pxl/system/ui/PxSystemButton.h"
#include "pxl/util/PxSignal0.h"
#include "pxl/util/PxSpriteUtil.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/system/debug/interaction/InteractionEnv.h"

#include <vector>

using debugtest::InteractionTest;
using debugtest::handlerCount;

namespace {

// Names in child order, which is also the drawing order from back to front.
std::vector<std::string> childNames(const platform::DisplayObjectContainer& c) {
    std::vector<std::string> names;
    for (const auto& child : c.children()) names.push_back(child->name());
    return names;
}

// Looks only at each child's own flag. A child counts as visible here even inside a hidden
// container, so tests check the container separately.
std::vector<std::string> visibleNames(const platform::DisplayObjectContainer& c) {
    std::vector<std::string> names;
    for (const auto& child : c.children())
        if (child->visible()) names.push_back(child->name());
    return names;
}


}  // namespace

TEST_F(InteractionTest, ConstructionPlacesTheToolButtonsInTwoColumns) {
    EXPECT_EQ(brain->_title->text(), "Tools");
    EXPECT_EQ(brain->_icon->bitmapData()->width(), 11);
    EXPECT_EQ(brain->_handle, nullptr) << "not resizable";
    EXPECT_EQ(brain->_closeButton, nullptr);
    EXPECT_EQ(brain->_width, 60);
    EXPECT_EQ(brain->_height, 60);
    EXPECT_EQ(brain->x(), 2);
    EXPECT_EQ(brain->y(), 100);
    std::vector<std::string> names;
    for (const auto& t : *brain->_tools) names.push_back(t->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"Pointer", "Mover", "Eraser", "Transform"}));
    // Three of the four tools: the Eraser has neither a button nor a cursor and works without
    // both.
    EXPECT_EQ(brain->countToolsWithUIButton(), 3);
    brain->addTool(nullptr);
    EXPECT_EQ(brain->_tools->size(), 4u) << "no tool, nothing added";
    EXPECT_EQ(tool("Eraser")->button, nullptr);
    EXPECT_EQ(tool("Eraser")->cursor, nullptr);
    struct Case {
        const char* name;
        double x, y;
        const char* tooltip;
    };
    // Buttons fill two columns 25 apart and rows 20 apart, counting only the tools that have one.
    // The Eraser takes no place, so Transform, the fourth tool but third button, starts the second
    // row at 10, 40.
    const Case cases[] = {
        {"Pointer", 10, 20, "Pointer"},
        {"Mover", 35, 20, "Mover (Shift)"},
        {"Transform", 10, 40, "Transform"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = tool(c.name)->button;
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->x(), c.x);
        EXPECT_EQ(button->y(), c.y);
        EXPECT_EQ(button->parent(), brain);
        EXPECT_TRUE(button->toggled) << "dimmed: not active";
        EXPECT_NEAR(button->alpha(), 0.3, 1e-9);
        EXPECT_EQ(tool(c.name)->_tooltip->textField->text(), c.tooltip);
        // The tooltip refers to its button weakly, so it does not keep the button alive.
        EXPECT_EQ(tool(c.name)->_tooltip->owner.lock(), button);
    }
    EXPECT_EQ(Tooltip::_tooltips.size(), 4u) << "three buttons' and the transform readout";
}

TEST_F(InteractionTest, SevenHiddenCursorsInRegistrationOrder) {
    auto cursors = brain->_customCursor;
    EXPECT_EQ(cursors->parent(), overlay);
    // The cursors lie under the pointer, so they must not take the mouse events meant for what is
    // beneath them.
    EXPECT_FALSE(cursors->mouseEnabled);
    // One cursor for each of the three tools with a button, and four more for the ways the
    // transform tool can be used.
    EXPECT_EQ(childNames(*cursors), (std::vector<std::string>{"Pointer", "Mover", "Transform", "transformRotate",
                                                              "transformScaleX", "transformScaleY",
                                                              "transformScaleXY"}));
    EXPECT_TRUE(visibleNames(*cursors).empty());
    brain->setActiveTool(tool("Pointer"));
    // A cursor shows only if both the container and the child are visible, and activating a tool
    // sets both.
    EXPECT_TRUE(cursors->visible());
    EXPECT_EQ(visibleNames(*cursors), (std::vector<std::string>{"Pointer"}));
    EXPECT_FALSE(PxG::mouse->useSystemCursor);
    EXPECT_FALSE(PxG::mouse->visible) << "the tool's cursor instead of the engine's";
    brain->registerCustomCursor("none", nullptr);
    EXPECT_EQ(cursors->numChildren(), 7) << "no picture, no cursor";
}

TEST_F(InteractionTest, MadeBeforeTheTooltipsHaveAContainerItThrowsAndMakesNothing) {
    Tooltip::_container = nullptr;
    auto other = lang::make<PxDebugger>();
    // The fixture's own window is already counted in these numbers, so they are compared before
    // and after instead of with zero.
    const auto windows = Window::WINDOW_AMOUNT;
    const auto postDraws = handlerCount(*PxG::signals->postDraw);
    EXPECT_THROW(lang::make<Interaction>(other), lang::Exception);
    EXPECT_EQ(other->numChildren(), 0);
    EXPECT_EQ(Window::WINDOW_AMOUNT, windows);
    // A listener left on the signal would call into a window that was never finished.
    EXPECT_EQ(handlerCount(*PxG::signals->postDraw), postDraws);
}

// A tool's button toggles the tool: active, its cursor in place of the
// engine's and the engine mouse taking no buttons; clicked again, back to
// the system cursor.
TEST_F(InteractionTest, AButtonClickActivatesItsToolAndASecondEndsIt) {
    auto pointer = tool("Pointer");
    // Taken once for both clicks, since activating the tool does not move its button.
    const auto at = buttonCentre("Pointer");
    click(at.x, at.y);
    EXPECT_EQ(brain->activeTool, pointer);
    EXPECT_FALSE(pointer->button->toggled);
    EXPECT_TRUE(pointer->isActive());
    EXPECT_TRUE(brain->isInUse());
    // While a tool is in use its clicks must not act on the game as well, so the engine mouse is
    // switched off.
    EXPECT_FALSE(PxG::mouse->enabled);
    EXPECT_TRUE(brain->_debuggerInteraction);
    // The click left the pointer over the overlay, and there the system cursor wins over the
    // tool's. Calling setActiveTool() with the pointer elsewhere shows the tool's cursor at once.
    EXPECT_TRUE(PxG::mouse->useSystemCursor) << "over the debugger the system cursor stays";
    EXPECT_TRUE(visibleNames(*brain->_customCursor).empty());
    click(at.x, at.y);
    EXPECT_EQ(brain->activeTool, nullptr);
    EXPECT_TRUE(pointer->button->toggled);
    EXPECT_TRUE(PxG::mouse->useSystemCursor);
    EXPECT_FALSE(brain->_customCursor->visible());
    EXPECT_TRUE(PxG::mouse->enabled);
}

TEST_F(InteractionTest, SetActiveToolSwitchesLooksCursorsAndTheEngineMouse) {
    auto pointer = tool("Pointer"), mover = tool("Mover"), transform = tool("Transform");
    // With no tool active, null is still accepted and leaves the system cursor and the engine
    // mouse on.
    brain->setActiveTool(nullptr);
    EXPECT_EQ(brain->activeTool, nullptr);
    EXPECT_TRUE(PxG::mouse->useSystemCursor);
    EXPECT_TRUE(PxG::mouse->enabled);

    brain->setActiveTool(pointer);
    // Naming another tool switches directly; naming the active one again would end it instead.
    brain->setActiveTool(mover);
    EXPECT_TRUE(pointer->button->toggled) << "the old tool's button dims";
    EXPECT_FALSE(mover->button->toggled);
    EXPECT_EQ(visibleNames(*brain->_customCursor), (std::vector<std::string>{"Mover"}));

    brain->setVisible(false);
    EXPECT_FALSE(PxG::mouse->enabled) << "hiding the window changes nothing by itself";
    // The Mover is still the active tool, but it does not count as active while its window is
    // hidden. The engine mouse catches up only at the next setActiveTool(), which finds the window
    // not in use and switches the mouse on.
    EXPECT_FALSE(mover->isActive());
    brain->setActiveTool(pointer);
    EXPECT_TRUE(PxG::mouse->enabled) << "not in use while the window is hidden";
    brain->setVisible(true);

    // The transform tool chooses among its cursors by this name, so it is set before the
    // activation that reads it.
    transform->cursorInUse = "transformRotate";
    brain->setActiveTool(transform);
    EXPECT_EQ(visibleNames(*brain->_customCursor), (std::vector<std::string>{"transformRotate"}));
    brain->_debuggerInteraction = true;
    // Puts the mouse in the opposite state first, so that the next check shows the update itself
    // switching the system cursor on.
    PxG::mouse->set_useSystemCursor(false);
    brain->updateCustomCursors();
    EXPECT_TRUE(PxG::mouse->useSystemCursor) << "over the debugger: the system cursor";
}

TEST_F(InteractionTest, CursorSwitchingBetweenTheSystemAndTheToolsCursors) {
    auto cursors = brain->_customCursor;
    brain->setActiveTool(tool("Mover"));
    // Works on the container and leaves the system cursor alone. Showing and hiding are not
    // symmetric: only hiding touches the children as well.
    brain->setToolsCursorVisibility(true);
    EXPECT_TRUE(cursors->visible());
    EXPECT_EQ(visibleNames(*cursors), (std::vector<std::string>{"Mover"})) << "shown: the children stay as they are";
    brain->setToolsCursorVisibility(false);
    EXPECT_FALSE(cursors->visible());
    EXPECT_TRUE(visibleNames(*cursors).empty()) << "hidden: every cursor too";
    EXPECT_FALSE(PxG::mouse->useSystemCursor);
    // Keeps the two cursors exclusive: switching one on takes the other away, and the reverse.
    brain->setSystemCursorVisibility(true);
    EXPECT_TRUE(PxG::mouse->useSystemCursor);
    EXPECT_FALSE(cursors->visible());
    brain->setSystemCursorVisibility(false);
    EXPECT_FALSE(PxG::mouse->useSystemCursor);
    EXPECT_TRUE(cursors->visible());
}

TEST_F(InteractionTest, APressInsideTheDebuggerIsIgnoredButItsReleaseIsKept) {
    const auto at = buttonCentre("Mover");
    move(at.x, at.y);
    press(at.x, at.y);
    EXPECT_FALSE(brain->pointerJustPressed);
    EXPECT_FALSE(brain->pointerPressed);
    release(at.x, at.y);
    // Releases count wherever they happen, so a press begun on the game and let go over the
    // debugger cannot stay held.
    EXPECT_TRUE(brain->pointerJustReleased);
    EXPECT_FALSE(brain->pointerPressed);

    // Well clear of the window, which covers 60 by 60 pixels from 2, 100.
    move(400, 300);
    press(400, 300);
    EXPECT_TRUE(brain->pointerJustPressed);
    EXPECT_FALSE(brain->pointerJustReleased);
    EXPECT_TRUE(brain->pointerPressed);
    release(400, 300);
    EXPECT_FALSE(brain->pointerJustPressed);
    EXPECT_TRUE(brain->pointerJustReleased);
    EXPECT_FALSE(brain->pointerPressed);
}

TEST_F(InteractionTest, BelongsToDebuggerLooksUpTheParents) {
    auto inside = lang::make<platform::Sprite>();
    brain->addChild(inside);
    auto outside = lang::make<platform::Sprite>();
    stage->addChild(outside);
    EXPECT_TRUE(brain->belongsToDebugger(inside));
    // The search begins at the object itself, so the overlay belongs to the debugger. The stage is
    // the overlay's parent and does not, and null ends the search with false.
    EXPECT_TRUE(brain->belongsToDebugger(overlay));
    EXPECT_FALSE(brain->belongsToDebugger(outside));
    EXPECT_FALSE(brain->belongsToDebugger(stage));
    EXPECT_FALSE(brain->belongsToDebugger(nullptr));
}

TEST_F(InteractionTest, KeysAreHeldFromKeyDownToKeyUp) {
    EXPECT_FALSE(brain->keyPressed(65)) << "never seen";
    keyDown(65);
    EXPECT_TRUE(brain->keyPressed(65));
    EXPECT_FALSE(brain->keyPressed(66));
    keyUp(65);
    EXPECT_FALSE(brain->keyPressed(65));
    EXPECT_EQ(brain->_keysUp->at(65), 2);
    // Asking about a key that was never seen must not create an entry for it.
    EXPECT_EQ(brain->_keysUp->count(66), 0u);
}

// The custom cursor and the world pointer are shifted by half the cursor
// picture in game pixels: 11 / 4 / 2 = 1.375 at a window scale of 4.
TEST_F(InteractionTest, TheCursorOffsetIsHalfTheCursorInGamePixels) {
    PxG::scaleMode->scale->set(4, 4);
    // Without a camera no scroll is added, so the world pointer is the stage position divided by
    // the scale.
    PxG::camera = nullptr;
    struct Case {
        const char* label;
        const char* tool;
        double offset;
    };
    const Case cases[] = {
        {"no tool", nullptr, 0},
        {"the pointer's 11-pixel cursor", "Pointer", 1.375},
        {"the eraser has no cursor", "Eraser", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Written directly instead of through setActiveTool(), so the case changes the tool and
        // leaves the cursors and the engine mouse as they are.
        brain->activeTool = c.tool ? tool(c.tool) : nullptr;
        move(102, 61);
        EXPECT_EQ(brain->_customCursor->x(), 102 + c.offset);
        EXPECT_EQ(brain->_customCursor->y(), 61 + c.offset);
        // The position is cut to whole game pixels before the offset is added: 102 / 4 = 25.5
        // becomes 25, and 61 / 4 = 15.25 becomes 15. For the Pointer the public point is then
        // 26.375, 16.375.
        EXPECT_EQ(brain->_pxlPointer->x, 25) << "102 / 4, truncated";
        EXPECT_EQ(brain->_pxlPointer->y, 15);
        EXPECT_EQ(brain->pxlPointer->x, 25 + c.offset);
        EXPECT_EQ(brain->pxlPointer->y, 15 + c.offset);
    }
    brain->activeTool = nullptr;
}

// Over the debugger overlay (between its "mouseOver" and "mouseOut"), only
// while active; the events stop there.
TEST_F(InteractionTest, NotesThePointerOverTheOverlayWhileActive) {
    // Listens on the stage, the overlay's parent, to see which events get past the overlay. Those
    // the window handles are stopped before they arrive.
    std::vector<std::string> reachedStage;
    for (const char* type : {platform::MouseEvent::MOUSE_OVER, platform::MouseEvent::MOUSE_OUT})
        stage->addEventListener(type, platform::EventListener([&](platform::Event& e) { reachedStage.push_back(e.type); }));
    move(10, 110);  // on the window
    EXPECT_TRUE(brain->_debuggerInteraction);
    move(400, 300);
    EXPECT_FALSE(brain->_debuggerInteraction);
    EXPECT_EQ(reachedStage, (std::vector<std::string>{"mouseOver"})) << "only the stage's own mouseOver";

    // Switches only PxG::debugger off. The overlay is another object and stays on the stage, so
    // the window still gets the pointer but now lets its events pass: first the stage's mouseOut,
    // then the window's mouseOver.
    PxG::debugger->visible = false;
    reachedStage.clear();
    move(10, 110);
    EXPECT_FALSE(brain->_debuggerInteraction) << "inactive: not noted";
    EXPECT_EQ(reachedStage, (std::vector<std::string>{"mouseOut", "mouseOver"}));
}

// Hiding the debugger gives the engine mouse back what it had when the
// debugger was shown and hides the tools' cursor, whether the tool was
// ended first or is still in use.
TEST_F(InteractionTest, TheEngineMouseIsKeptAcrossTheDebuggersVisibility) {
    for (bool endedFirst : {true, false}) {
        SCOPED_TRACE(endedFirst ? "the tool ended first" : "the tool still in use");
        PxG::mouse->set_visible(true);
        PxG::mouse->set_useSystemCursor(false);
        PxG::debugger->visible = true;
        // Setting the flag alone tells nobody; the signal makes the window remember the mouse's
        // state. It has to come before a tool is activated, or the tool's own changes would be
        // remembered instead.
        PxG::debugger->visibilityChanged->dispatch();
        EXPECT_TRUE(brain->_wasMouseVisible);
        EXPECT_FALSE(brain->_wasUsingSystemCursor);
        brain->setActiveTool(tool("Pointer"));
        EXPECT_FALSE(PxG::mouse->visible);
        if (endedFirst) {
            // Naming the active tool again ends it, just as a second click on its button does.
            brain->setActiveTool(tool("Pointer"));  // ended: the system cursor is in use
            ASSERT_TRUE(PxG::mouse->useSystemCursor);
        } else {
            ASSERT_TRUE(brain->_customCursor->visible());
            ASSERT_TRUE(brain->_customCursor->getChildByName("Pointer")->visible());
        }
        PxG::debugger->visible = false;
        PxG::debugger->visibilityChanged->dispatch();
        // Both values differ from what the tool left behind, so they can only come from the state
        // remembered when the debugger was shown.
        EXPECT_TRUE(PxG::mouse->visible);
        EXPECT_FALSE(PxG::mouse->useSystemCursor);
        EXPECT_FALSE(brain->_customCursor->visible()) << "the tools' cursor is not left on show";
        // Ends a tool still in use. If it stayed active, a further pass would end it with the call
        // meant to start it.
        brain->setActiveTool(nullptr);
    }
}

TEST_F(InteractionTest, DebugGraphicsOnlyWhenBlitting) {
    PxG::renderBlit = false;
    PxG::renderTile = true;
    EXPECT_EQ(brain->getDebugGraphics(), nullptr);
    PxG::renderBlit = true;
    PxG::renderTile = false;
    // Puts something into the shared graphics first, so that finding them empty afterwards proves
    // they were cleared.
    PxSpriteUtil::flashGfx->drawRect(0, 0, 1, 1);
    auto gfx = brain->getDebugGraphics();
    EXPECT_EQ(gfx, PxSpriteUtil::flashGfx);
    EXPECT_TRUE(gfx->empty()) << "cleared";
    // A selected object on screen is framed; without a camera there is
    // nothing to frame it in.
    blitgolden::BlitScene scene(120, 80, 0xFF202020);
    // The sprite covers 10 to 17 in both directions. The pixel read below, 14, 9, lies just above
    // its upper edge, so red there comes from the frame and not from the sprite's own colour.
    auto selected = lang::make<PxSprite>(10, 10);
    selected->makeGraphic(8, 8, PxColor(0xFF406080u));
    brain->selectedItems->add(selected);
    ASSERT_TRUE(PxG::camera);
    auto shot = scene.draw([&] { brain->drawItemsSelection(); });
    EXPECT_EQ(shot->getPixel32(14, 9), 0xFFFF0000u) << "framed in the camera's picture";
    // The selection still holds the sprite, so only the absent camera can keep the graphics empty.
    PxG::camera = nullptr;
    brain->drawItemsSelection();
    EXPECT_TRUE(PxSpriteUtil::flashGfx->empty());
}

// Destroying the window leaves nothing behind that reacts: the signals,
// the stage, the overlay and the tools' buttons and tooltips let go of it,
// and the engine mouse is back as the system cursor. The selected objects
// stay alive and in play.
TEST_F(InteractionTest, DestroyLetsGoOfEverything) {
    // Other objects may listen to the same signals, so the test expects each count to drop by
    // exactly one instead of reaching zero.
    const auto postDraws = handlerCount(*PxG::signals->postDraw);
    const auto visibility = handlerCount(*PxG::debugger->visibilityChanged);
    const auto stateSwitches = handlerCount(*PxG::signals->preStateSwitch);
    auto selected = lang::make<PxSprite>(10, 10);
    brain->selectedItems->add(selected);
    // Destroying the window clears its fields. The group, the tool and its button are held here so
    // that they can still be examined afterwards.
    auto selection = brain->selectedItems;
    auto pointer = tool("Pointer");
    auto pointerButton = pointer->button;
    brain->setActiveTool(pointer);
    // Worked out now because the button is gone once the window is destroyed.
    const auto at = buttonCentre("Mover");
    move(10, 105);
    // Destroying in the middle of a drag is the harder case: the listeners that follow the pointer
    // have to go too, or the move to 200, 200 below would take the window along.
    press(10, 105);  // starts a drag of the window
    ASSERT_TRUE(brain->_dragging);

    brain->destroy();
    EXPECT_EQ(handlerCount(*PxG::signals->postDraw), postDraws - 1);
    EXPECT_EQ(handlerCount(*PxG::debugger->visibilityChanged), visibility - 1);
    EXPECT_EQ(handlerCount(*PxG::signals->preStateSwitch), stateSwitches - 1) << "the transform tool's";
    EXPECT_FALSE(stage->hasEventListener(platform::KeyboardEvent::KEY_DOWN));
    EXPECT_FALSE(stage->hasEventListener(platform::KeyboardEvent::KEY_UP));
    EXPECT_FALSE(overlay->hasEventListener(platform::MouseEvent::MOUSE_OVER));
    EXPECT_FALSE(overlay->hasEventListener(platform::MouseEvent::MOUSE_OUT));
    EXPECT_FALSE(brain->hasEventListener(platform::MouseEvent::MOUSE_DOWN)) << "the window's own teardown ran";
    EXPECT_EQ(brain->_header, nullptr);
    move(200, 200);
    EXPECT_EQ(brain->x(), 2) << "the drag under way stops";
    EXPECT_EQ(pointer->button, nullptr);
    EXPECT_FALSE(pointerButton->hasEventListener(platform::MouseEvent::MOUSE_UP));
    EXPECT_FALSE(pointerButton->hasEventListener(platform::MouseEvent::MOUSE_OVER)) << "nor its tooltip's";
    EXPECT_TRUE(Tooltip::_tooltips.empty());
    EXPECT_FALSE(tooltips->numChildren() > 0);
    EXPECT_EQ(brain->_customCursor, nullptr);
    // Destroying releases what the window owns but does not take it out of its parent; the cursor
    // container beside it is removed.
    EXPECT_EQ(overlay->getChildIndex(brain), 0) << "only the window remains in the overlay";
    EXPECT_EQ(overlay->numChildren(), 1);
    EXPECT_EQ(brain->_tools, nullptr);
    EXPECT_EQ(brain->selectedItems, nullptr);
    EXPECT_EQ(brain->pxlPointer, nullptr);
    EXPECT_EQ(brain->activeTool, nullptr);
    // The Pointer was in use and had switched the engine mouse off, so destroying has to switch it
    // on again or the game would get no more clicks.
    EXPECT_TRUE(PxG::mouse->enabled);
    EXPECT_TRUE(PxG::mouse->useSystemCursor);
    EXPECT_TRUE(selected->alive);
    EXPECT_TRUE(selected->exists);
    EXPECT_TRUE(static_cast<bool>(selected->scrollFactor)) << "not destroyed";
    // The group is destroyed without destroying its members, because the selected objects belong
    // to the game.
    EXPECT_EQ(selection->members, nullptr) << "the group itself is destroyed";

    // Presses and keys reach it no more (its key table is gone with the
    // rest, so only the pointer flags can show a listener left behind).
    keyDown(16);
    click(at.x, at.y);
    EXPECT_EQ(brain->activeTool, nullptr) << "the Mover's button is dead";
    // Both flags must be down before the next press, or a value left from earlier would hide
    // whether a listener is still there.
    ASSERT_FALSE(brain->pointerJustPressed);
    ASSERT_FALSE(brain->pointerJustReleased);
    // A press inside the debugger is ignored even by a living window, so only one outside can
    // reveal a listener left behind.
    press(400, 300);  // on the game, outside the debugger
    EXPECT_FALSE(brain->pointerJustPressed);
    EXPECT_FALSE(brain->pointerPressed);
    release(400, 300);
    EXPECT_FALSE(brain->pointerJustReleased);
    keyUp(16);
    brain->destroy();  // again: nothing more
    // After destroying, the tool list, the selection and the cursors are null, so the drawing step
    // and the tool setter have to cope with that.
    brain->postDraw();
    brain->setActiveTool(nullptr);
    auto late = lang::make<Pointer>();
    // Adding must neither set the tool up nor create a new tool list, since nothing would release
    // them later.
    brain->addTool(late);
    EXPECT_EQ(late->button, nullptr) << "a tool added afterwards is not set up";
    EXPECT_EQ(brain->_tools, nullptr);
}
