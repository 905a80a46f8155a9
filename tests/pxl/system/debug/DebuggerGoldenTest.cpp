// The debugger's pictures drawn headless by the software renderer and
// compared with committed references (tests/data/pxl/system/debug/):
// display-list parts drawn over a plain ground, and the tools window's
// drawings in a blit-mode camera's picture.

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "pxl/PxCamera.h"
#include "pxl/PxSprite.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/debug/GraphicInteractive.h"
#include "pxl/system/debug/TooltipOverlay.h"
#include "pxl/system/debug/completion/CompletionList.h"
#include "pxl/system/debug/interaction/tools/Pointer.h"
#include "pxl/system/debug/interaction/tools/Transform.h"
#include "pxl/system/debug/watch/Watch.h"
#include "pxl/util/PxSpriteUtil.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/system/debug/interaction/InteractionEnv.h"

namespace {

constexpr std::uint32_t GROUND = 0xFF305070;

// `object` drawn at its position over a width x height picture of GROUND.
std::shared_ptr<platform::BitmapData> picture(const platform::DisplayObject& object, int width, int height) {
    auto bitmap = lang::make<platform::BitmapData>(width, height, false, GROUND);
    bitmap->draw(object, object.transformMatrix());
    return bitmap;
}

std::string golden(const std::string& name) { return "pxl/system/debug/" + name + ".png"; }

class DebuggerGoldenTest : public debugtest::InteractionTest {};

}  // namespace

TEST_F(DebuggerGoldenTest, AWindowWithIconHandleAndCloseButton) {
    auto window = lang::make<Watch>("Watch", lang::make<GraphicInteractive>(0, 0), 120, 60, true, nullptr, true);
    window->reposition(5, 5);
    blitgolden::expectMatchesGolden(*picture(*window, 130, 72), golden("window"));
}

TEST_F(DebuggerGoldenTest, ATooltip) {
    auto tip = lang::make<TooltipOverlay>(nullptr, "Mover (Shift)");
    tooltips->addChild(tip);
    tip->setX(4);
    tip->setY(4);
    tip->setVisible(true);
    blitgolden::expectMatchesGolden(*picture(*tip, 134, 32), golden("tooltip"));
}

TEST_F(DebuggerGoldenTest, ACompletionListWithASelection) {
    auto list = lang::make<CompletionList>(4);
    stage->addChild(list);
    list->originalItems = std::make_shared<CompletionList::Items>(
        CompletionList::Items{"drawDebug", "draw", "_drawFrame", "redraw", "drawTiles", "visible"});
    list->set_filter("draw");
    list->setVisible(true);
    keyDown(40);
    keyDown(40);
    list->setX(2);
    list->setY(2);
    blitgolden::expectMatchesGolden(*picture(*list, 160, 84), golden("completion_list"));
    list->destroy();
}

// Red frames around the selected objects on screen (one scrolled partly
// off, one off screen, one destroyed), and the pointer tool's selection
// rectangle in dark red, all with one-pixel lines.
TEST_F(DebuggerGoldenTest, SelectionFrames) {
    blitgolden::BlitScene scene(120, 80, 0xFF202020);
    scene.camera->scroll->set(10, 5);
    auto add = [&](double x, double y, int w, int h) {
        auto s = lang::make<PxSprite>(x, y);
        s->makeGraphic(w, h, PxColor(0xFF406080u));
        brain->selectedItems->add(s);
        return s;
    };
    add(20, 15, 30, 20);
    add(70, 40, 12, 30);
    add(5, 60, 20, 30);   // partly below the view
    add(300, 10, 10, 10);  // off screen: no frame
    add(40, 40, 10, 10)->destroy();
    brain->selectedItems->remove(add(60, 60, 5, 5));  // leaves a free slot
    auto pointer = std::static_pointer_cast<Pointer>(tool("Pointer"));
    pointer->_selectionHappening = true;
    auto& area = *pointer->_selectionArea;
    area.x = 60;
    area.y = 10;
    area.width = 40;
    area.height = 20;
    auto shot = scene.draw([&] { brain->postDraw(); });
    blitgolden::expectMatchesGolden(*shot, golden("selection_frames"));
    // A 0.9-pixel line covers one pixel across: the frame's top edge at
    // y 15 - 5 crosses the column x 25 once.
    int red = 0;
    for (int y = 0; y < 80; ++y)
        if (shot->getPixel32(25, y) == 0xFFFF0000u) ++red;
    EXPECT_EQ(red, 2) << "top and bottom edge, one pixel each";
    EXPECT_TRUE(PxSpriteUtil::flashGfx->empty()) << "the shared canvas is left empty";
}

// The transform tool's outline through its markers: a circle on the first,
// squares on the others.
TEST_F(DebuggerGoldenTest, TheTransformOutline) {
    blitgolden::BlitScene scene(100, 70, 0xFF202020);
    auto target = lang::make<PxSprite>(20, 15);
    target->makeGraphic(50, 35, PxColor(0xFF406080u));
    brain->selectedItems->add(target);
    auto transform = std::static_pointer_cast<Transform>(tool("Transform"));
    brain->setActiveTool(transform);
    ASSERT_EQ(transform->_target, target);
    // After init every marker lies at (0, 0): all is drawn around the origin.
    auto origin = scene.draw([&] { brain->postDraw(); });
    int near = 0, far = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x)
            if (origin->getPixel32(x, y) == 0xFFFF00FFu) ++(x < 4 && y < 4 ? near : far);
    EXPECT_GT(near, 0);
    EXPECT_EQ(far, 0);
    const double corners[4][2] = {{20, 15}, {70, 15}, {70, 50}, {20, 50}};
    for (int i = 0; i < 4; ++i) transform->_markers[static_cast<std::size_t>(i)]->set(corners[i][0], corners[i][1]);
    auto shot = scene.draw([&] {
        target->draw();
        brain->postDraw();
    });
    blitgolden::expectMatchesGolden(*shot, golden("transform_outline"));
}
