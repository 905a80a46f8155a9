/*
 * Follows the transform tool from its initial state through activation, a state switch, drawing
 * and destruction. Activating it picks a target from the brain's selection and turns off the usual
 * selection frames; the brain's postDraw then lets the tool draw its outline and markers into the
 * camera buffer. The tests share one selection of three sprites and move or destroy them to change
 * which one can be the target. Interactions in progress are imitated by writing the tool's fields.
 */
#include "pxl/system/debug/interaction/tools/Transform.h"

#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "pxl/PxSprite.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/debug/TooltipOverlay.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/util/PxSignal0.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/system/debug/interaction/InteractionEnv.h"

using debugtest::handlerCount;

namespace {

// The tools window with a 240 x 135 camera (blit mode) and three sprites,
// the second on screen, all selected.
class TransformTest : public debugtest::InteractionTest {
protected:
    // The scene supplies the camera that decides what is on screen, so it exists before any test
    // activates the tool. The order of adding is the order in which the selection is searched:
    // offLeft, onScreen, offBelow.
    void SetUp() override {
        InteractionTest::SetUp();
        scene = std::make_unique<blitgolden::BlitScene>(240, 135, 0xFF000000);
        for (const auto& s : {offLeft, onScreen, offBelow}) brain->selectedItems->add(s);
        transform = std::static_pointer_cast<Transform>(tool("Transform"));
    }
    // Undoes SetUp in reverse: the scene goes first, while the base fixture's environment still
    // stands.
    void TearDown() override {
        scene.reset();
        InteractionTest::TearDown();
    }

    std::unique_ptr<blitgolden::BlitScene> scene;
    // At x -100 it lies left of the camera, and offBelow at y 400 lies beneath its 135 rows;
    // onScreen at (40, 30) is the one sprite in view.
    std::shared_ptr<PxSprite> offLeft = lang::make<PxSprite>(-100, 10);
    std::shared_ptr<PxSprite> onScreen = lang::make<PxSprite>(40, 30);
    std::shared_ptr<PxSprite> offBelow = lang::make<PxSprite>(40, 400);
    std::shared_ptr<Transform> transform;
};


}  // namespace

TEST_F(TransformTest, InitSetsUpCursorsMarkersAndAHiddenReadout) {
    EXPECT_EQ(transform->getName(), "Transform");
    EXPECT_FALSE(transform->_shortcut);
    EXPECT_EQ(transform->_tooltip->owner.lock(), nullptr);
    EXPECT_EQ(transform->_tooltip->textField->text(), "");
    EXPECT_FALSE(transform->_tooltip->textField->wordWrap());
    EXPECT_FALSE(transform->_tooltip->visible());
    ASSERT_EQ(transform->_markers.size(), 4u);
    for (const auto& m : transform->_markers) {
        EXPECT_EQ(m->x, 0);
        EXPECT_EQ(m->y, 0);
    }
    EXPECT_FALSE(transform->_actionHappening);
    // -1 stands for no marker; valid values index the four entries of _markers.
    EXPECT_EQ(transform->_actionMarker, -1);
    EXPECT_EQ(transform->_target, nullptr);
    EXPECT_EQ(transform->cursor->width(), 11);
    struct Case {
        const char* name;
        int size;
    };
    // Five cursors are registered under their own names: the tool's main one, 11 pixels wide, and
    // four for the separate actions, each 10 wide.
    for (const Case& c : {Case{"Transform", 11}, Case{"transformRotate", 10}, Case{"transformScaleX", 10},
                          Case{"transformScaleY", 10}, Case{"transformScaleXY", 10}}) {
        SCOPED_TRACE(c.name);
        auto sprite = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(
            brain->_customCursor->getChildByName(c.name));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->width(), c.size);
    }
}

TEST_F(TransformTest, ActivatingTargetsTheFirstSelectedObjectOnScreen) {
    brain->setActiveTool(transform);
    EXPECT_EQ(transform->_target, onScreen);
    EXPECT_FALSE(brain->shouldDrawItemsSelection) << "the frames are off";
    // Setting the tool that is already active switches it off, which brings the selection frames
    // back.
    brain->setActiveTool(transform);
    EXPECT_TRUE(brain->shouldDrawItemsSelection) << "deactivated: on again";

    // Now two sprites are in view, and offLeft wins because it was added first.
    offLeft->setPosition(10, 10);
    brain->setActiveTool(transform);
    EXPECT_EQ(transform->_target, offLeft) << "in group order";
    brain->setActiveTool(nullptr);

    // The destroyed sprite must be passed over without reading its missing scroll factor; with
    // offLeft moved out again, no candidate is left.
    onScreen->destroy();  // no scroll factor any more
    offLeft->setPosition(-100, 10);
    brain->setActiveTool(transform);
    EXPECT_EQ(transform->_target, nullptr) << "nothing visible in the selection";
    EXPECT_FALSE(brain->shouldDrawItemsSelection);
    brain->setActiveTool(nullptr);

    // Unlike a selection with nothing in view, an empty one does not switch the frames off.
    brain->selectedItems->clear();
    brain->setActiveTool(transform);
    EXPECT_EQ(transform->_target, nullptr);
    EXPECT_TRUE(brain->shouldDrawItemsSelection) << "an empty selection leaves the frames on";
}

// A state switch forgets the target; once the tool is destroyed it no
// longer listens.
TEST_F(TransformTest, AStateSwitchForgetsTheTargetUntilDestroyed) {
    brain->setActiveTool(transform);
    ASSERT_EQ(transform->_target, onScreen);
    PxG::signals->preStateSwitch->dispatch();
    EXPECT_EQ(transform->_target, nullptr);
    // The tool is still active here, so the missing target is what keeps the picture black at the
    // sprite's corner (40, 30).
    auto picture = scene->draw([&] { brain->postDraw(); });
    EXPECT_EQ(picture->getPixel32(40, 30), 0xFF000000u) << "nothing drawn without a target";

    // Counting handlers shows that destroy removes exactly one, the tool's own, and leaves other
    // listeners connected.
    const auto before = handlerCount(*PxG::signals->preStateSwitch);
    transform->destroy();
    EXPECT_EQ(handlerCount(*PxG::signals->preStateSwitch), before - 1);
    // Written back by hand so that a handler still connected would show itself by clearing it.
    transform->_target = onScreen;
    PxG::signals->preStateSwitch->dispatch();
    EXPECT_EQ(transform->_target, onScreen) << "silent after destroy";
    EXPECT_TRUE(transform->_markers.empty());
    EXPECT_EQ(transform->_tooltip, nullptr);
    EXPECT_FALSE(transform->button);
    auto gfx = lang::make<platform::Graphics>();
    // Even with a target set, a destroyed tool has no markers to join and must add no drawing
    // commands.
    transform->drawTargetAreaOutline(*gfx);
    EXPECT_TRUE(gfx->empty());
}

TEST_F(TransformTest, StopActionOnAnIdleToolChangesNothingVisible) {
    transform->_tooltip->setVisible(true);
    // Imitates a drag of marker 2 in progress, with its readout showing.
    transform->_actionHappening = true;
    transform->_actionMarker = 2;
    transform->stopAction();
    EXPECT_FALSE(transform->_actionHappening);
    EXPECT_EQ(transform->_actionMarker, -1);
    EXPECT_FALSE(transform->_tooltip->visible());
    // A second call finds nothing in progress and must leave the same idle state.
    transform->stopAction();
    EXPECT_EQ(transform->_actionMarker, -1);
}

// Each row but the first breaks one condition: the tool is inactive, or the renderer is in tile
// mode.
TEST_F(TransformTest, DrawsOnlyWhenActiveWithATargetWhileBlitting) {
    struct Case {
        const char* label;
        bool activate;
        bool blit;
        bool drawn;
    };
    const Case cases[] = {
        {"active with a target", true, true, true},
        {"not active", false, true, false},
        {"tile mode", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        brain->setActiveTool(c.activate ? transform : nullptr);
        // Activation would have chosen the target; setting it here leaves inactivity as the one
        // reason not to draw.
        if (!c.activate) transform->_target = onScreen;
        // Wipes what the row before drew, and runs before the render flags change.
        scene->draw([] {});  // the background only
        PxG::renderBlit = c.blit;
        PxG::renderTile = !c.blit;
        brain->postDraw();
        bool drawn = false;
        // No update has moved the markers from (0, 0), so anything drawn for them reaches the top
        // left 4 by 4 pixels.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) drawn = drawn || scene->camera->buffer->getPixel32(x, y) != 0xFF000000u;
        EXPECT_EQ(drawn, c.drawn) << "the markers around the origin";
        // Blit mode is restored before the next row draws its background.
        PxG::renderBlit = true;
        PxG::renderTile = false;
        brain->setActiveTool(nullptr);
    }
}

// Both drawings take the outline's line style: magenta, 0.9 thick.
TEST_F(TransformTest, MarkersAreFilledAndOutlined) {
    // Places the markers at x 10, 20, 30 and 40, all at y 20, so the first and last set the
    // horizontal bounds.
    for (std::size_t i = 0; i < 4; ++i) transform->_markers[i]->set(10.0 * static_cast<double>(i + 1), 20);
    auto gfx = lang::make<platform::Graphics>();
    transform->drawMarkers(*gfx);
    auto bounds = gfx->bounds();
    ASSERT_TRUE(bounds);
    // The circle's radius is 2.7 and half the 0.9 line is 0.45, so the left edge is 6.85; on the
    // right, 40 + 1.5 + 0.45 gives 41.95.
    EXPECT_NEAR(bounds->x, 10 - 2.7 - 0.45, 1e-9) << "the circle, with half the line beyond it";
    EXPECT_NEAR(bounds->right(), 40 + 1.5 + 0.45, 1e-9) << "the last square, with half the line";
    // The line style has to come first, before the shapes it applies to.
    auto line = std::get_if<platform::Graphics::LineStyle>(&gfx->commands().front());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->color, 0xFF00FFu);
    EXPECT_EQ(line->thickness, 0.9);
}
