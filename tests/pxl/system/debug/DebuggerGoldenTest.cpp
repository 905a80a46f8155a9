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

#include <algorithm>
#include <cstdlib>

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

// Within a channel's rounding.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected) {
    for (int shift : {0, 8, 16, 24}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 1)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(DebuggerGoldenTest, AWindowWithIconHandleAndCloseButton) {
    auto window = lang::make<Watch>("Watch", lang::make<GraphicInteractive>(0, 0), 120, 60, true, nullptr, true);
    window->reposition(5, 5);
    auto shot = picture(*window, 130, 72);
    blitgolden::expectMatchesGolden(*shot, golden("window"));
    // Independent of the reference: the one-pixel parts stretched to the
    // window's size, by their colours over the ground. The title bar
    // (0xBB000000) spans the width, 15 rows; the body (0xDD5F5F5F) below
    // it down to row H - 1; the strip (opaque black) rows H and H + 1.
    const std::uint32_t bar = 0xFF0D151Eu;   // 0x305070 x (1 - 0xBB / 255)
    const std::uint32_t body = 0xFF595D61u;  // 0x5F5F5F x 0xDD / 255 + 0x305070 x (1 - 0xDD / 255)
    for (int x : {5, 5 + 100, 5 + 119}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(near(shot->getPixel32(x, 5), bar));
        EXPECT_TRUE(near(shot->getPixel32(x, 5 + 14), bar));
        EXPECT_TRUE(near(shot->getPixel32(x, 5 + 15), body));
        EXPECT_TRUE(near(shot->getPixel32(x, 5 + 40), body));
        EXPECT_EQ(shot->getPixel32(x, 5 + 60), 0xFF000000u);
        EXPECT_EQ(shot->getPixel32(x, 5 + 61), 0xFF000000u);
        EXPECT_EQ(shot->getPixel32(x, 5 + 62), GROUND);
    }
    EXPECT_EQ(shot->getPixel32(5 + 120, 5 + 20), GROUND) << "nothing right of the window";
}

TEST_F(DebuggerGoldenTest, ATooltip) {
    auto tip = lang::make<TooltipOverlay>(nullptr, "Mover (Shift)");
    tooltips->addChild(tip);
    tip->setX(4);
    tip->setY(4);
    tip->setVisible(true);
    auto shot = picture(*tip, 134, 32);
    blitgolden::expectMatchesGolden(*shot, golden("tooltip"));
    // Independent of the reference: a box 8 pixels wider and taller than the
    // text, a two-row black shadow under it, and the text's ink inside the box
    // with a margin of 4 pixels at least on every side.
    const int w = static_cast<int>(tip->textField->textWidth()) + 8;
    const int h = static_cast<int>(tip->textField->textHeight()) + 8;
    const std::uint32_t box = 0xFF3A3A3Au;
    EXPECT_EQ(shot->getPixel32(4, 4), box);
    EXPECT_EQ(shot->getPixel32(4 + w - 1, 4 + h - 1), box);
    EXPECT_EQ(shot->getPixel32(3, 10), GROUND);
    EXPECT_EQ(shot->getPixel32(4 + w, 10), GROUND) << "the box is " << w << " wide";
    EXPECT_EQ(shot->getPixel32(4, 4 + h), 0xFF000000u) << "the shadow under a box " << h << " tall";
    EXPECT_EQ(shot->getPixel32(4 + w - 1, 4 + h + 1), 0xFF000000u);
    EXPECT_EQ(shot->getPixel32(4, 4 + h + 2), GROUND);
    int left = 134, right = -1, top = 32, bottom = -1;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 134; ++x) {
            const std::uint32_t c = shot->getPixel32(x, y);
            if ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) < 500) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left) << "no text drawn";
    EXPECT_GE(top, 4 + 4);
    EXPECT_LE(bottom, 4 + h - 1 - 4);
    EXPECT_EQ(left - 4, 4) << "the text starts 4 pixels into the box (the field's place and its gutter)";
    EXPECT_GE(4 + w - 1 - right, 4) << "the text ends at least 4 pixels before the box's right edge";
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
    auto shot = picture(*list, 160, 84);
    blitgolden::expectMatchesGolden(*shot, golden("completion_list"));
    // Independent of the reference: four rows of 20 pixels from y 2, the
    // third (two steps down) lighter than the others, each with its text.
    const std::uint32_t row = 0xFF5F5F5Fu, selected = 0xFF6D6D6Du;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int top = 2 + 20 * i;
        EXPECT_EQ(shot->getPixel32(2, top), i == 2 ? selected : row);
        EXPECT_EQ(shot->getPixel32(2, top + 19), i == 2 ? selected : row);
        int ink = 0;
        for (int y = top; y < top + 20; ++y)
            for (int x = 2; x < 150; ++x) {
                const std::uint32_t c = shot->getPixel32(x, y);
                ink += (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) > 500;
            }
        EXPECT_GT(ink, 20) << "the row's item is written";
    }
    EXPECT_EQ(shot->getPixel32(2, 1), GROUND);
    EXPECT_EQ(shot->getPixel32(2, 82), GROUND) << "four rows, no more";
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
    // Each frame is closed: the lines along its edges fall on the pixel row
    // and column before each edge, and meet at all four corners.
    struct Frame {
        int x, y, w, h;  // on screen
        std::uint32_t color;
    } frames[] = {
        {20 - 10, 15 - 5, 30, 20, 0xFFFF0000u},
        {70 - 10, 40 - 5, 12, 30, 0xFFFF0000u},
        {60 - 10, 10 - 5, 40, 20, 0xFFBB0000u},  // the selection being made
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << "frame at " << f.x << "," << f.y);
        for (int x : {f.x - 1, f.x + f.w - 1})
            for (int y : {f.y - 1, f.y + f.h - 1}) EXPECT_EQ(shot->getPixel32(x, y), f.color) << x << "," << y;
        EXPECT_EQ(shot->getPixel32(f.x, f.y), 0xFF202020u) << "inside: only the outline is drawn";
    }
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
