/*
 * Checks how a camera's position, size and zoom become window pixels, and how fills, resizing and
 * destruction act on its display objects. Size times initial zoom times window scale gives a
 * clipped rectangle on the window; the current zoom changes which part of the game is seen inside
 * it. Tile mode draws into a canvas, while blit mode draws into a buffer of the camera's size that
 * a scaled bitmap shows. The last two tests run the shared front end in PxG::cameras and put its
 * camera list back afterwards.
 */
#include "CameraTestSupport.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxSprite.h"
#include "pxl/graphics/PxGraphic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cameratest;

namespace {

using PxCameraViewTest = CameraTest;

// The camera's rectangle on the window: the flash sprite's position plus
// the clipping sprite's, with the clip's size.
platform::Rectangle windowRect(const PxCamera& c) {
    // Without a clip a default rectangle is used, so a missing clip shows up as a wrong size in
    // the test and not as an access to an empty value.
    const auto clip = c._scrollRect->scrollRect().value_or(platform::Rectangle());
    return {c.flashSprite->x() + c._scrollRect->x(), c.flashSprite->y() + c._scrollRect->y(), clip.width,
            clip.height};
}

}  // namespace

TEST_F(PxCameraViewTest, DefaultCameraHasTheGameSizeAndTheDefaultZoom) {
    struct Case {
        std::string label;
        double defaultZoom;
        double windowWidth, windowHeight;
    };
    // The window scale is 4, so the rectangle is 240 * 4 = 960 wide at zoom 1 and 240 * 2 * 4 =
    // 1920 at zoom 2. The default zoom becomes both the zoom and the initial zoom, so nothing is
    // hidden and the view offsets stay 0.
    const std::vector<Case> cases = {
        {"default zoom 1", 1, 960, 540},
        {"default zoom 2", 2, 1920, 1080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PxCamera::defaultZoom = c.defaultZoom;
        auto cam = lang::make<PxCamera>();
        EXPECT_EQ(cam->width, 240);
        EXPECT_EQ(cam->height, 135);
        EXPECT_DOUBLE_EQ(cam->zoom, c.defaultZoom);
        EXPECT_DOUBLE_EQ(cam->initialZoom, c.defaultZoom);
        EXPECT_DOUBLE_EQ(cam->scaleX, c.defaultZoom);
        EXPECT_DOUBLE_EQ(cam->totalScaleX, c.defaultZoom * 4);
        EXPECT_DOUBLE_EQ(cam->viewOffsetX, 0);
        EXPECT_DOUBLE_EQ(cam->viewOffsetY, 0);
        EXPECT_DOUBLE_EQ(cam->viewOffsetWidth, 240);
        EXPECT_DOUBLE_EQ(cam->viewWidth, 240);
        EXPECT_DOUBLE_EQ(cam->viewOffsetHeight, 135);
        EXPECT_DOUBLE_EQ(cam->viewHeight, 135);
        const auto r = windowRect(*cam);
        EXPECT_DOUBLE_EQ(r.x, 0);
        EXPECT_DOUBLE_EQ(r.y, 0);
        EXPECT_DOUBLE_EQ(r.width, c.windowWidth);
        EXPECT_DOUBLE_EQ(r.height, c.windowHeight);
        // The flash sprite is centred on the rectangle.
        EXPECT_DOUBLE_EQ(cam->flashSprite->x(), c.windowWidth / 2);
        EXPECT_DOUBLE_EQ(cam->_flashOffset->y, c.windowHeight / 2);
    }
}

TEST_F(PxCameraViewTest, WindowScaleIsOneWithoutAMeasuredScaleMode) {
    struct Case {
        std::string label;
        bool mode;
        double sx, sy;
        double expectedX, expectedY;
    };
    // A scale of 0 means the window has not been measured. It is replaced by 1, as otherwise the
    // camera would have no size on the window.
    const std::vector<Case> cases = {
        {"no scale mode", false, 0, 0, 1, 1},
        {"not measured yet", true, 0, 0, 1, 1},
        {"measured 2 by 3", true, 2, 3, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.mode)
            setWindowScale(c.sx, c.sy);
        else
            PxG::scaleMode = nullptr;
        auto cam = camera(100, 50);
        EXPECT_DOUBLE_EQ(cam->totalScaleX, c.expectedX);
        EXPECT_DOUBLE_EQ(cam->totalScaleY, c.expectedY);
        EXPECT_DOUBLE_EQ(windowRect(*cam).width, 100 * c.expectedX);
        EXPECT_DOUBLE_EQ(windowRect(*cam).height, 50 * c.expectedY);
    }
}

TEST_F(PxCameraViewTest, ConstructionBuildsTheDisplayStructureOfEachMode) {
    // The sprites are nested: the flash sprite holds the clipping sprite, which holds the canvas.
    // Position (10, 5) and width 100 at scale 4 give 40, 20 and 400 on the window.
    auto tile = lang::make<PxCamera>(10, 5, 100, 50, 1);
    EXPECT_EQ(tile->flashSprite->numChildren(), 1);
    EXPECT_EQ(tile->flashSprite->getChildAt(0), tile->_scrollRect);
    EXPECT_EQ(tile->_scrollRect->numChildren(), 1);
    EXPECT_EQ(tile->_scrollRect->getChildAt(0), tile->canvas);
    EXPECT_EQ(tile->buffer, nullptr);
    EXPECT_EQ(tile->screen, nullptr);
    EXPECT_FALSE(tile->pixelPerfectRender);
    EXPECT_DOUBLE_EQ(tile->canvas->scaleX(), 4);
    EXPECT_DOUBLE_EQ(tile->canvas->x(), 0);
    const auto r = windowRect(*tile);
    EXPECT_DOUBLE_EQ(r.x, 40);
    EXPECT_DOUBLE_EQ(r.y, 20);
    EXPECT_DOUBLE_EQ(r.width, 400);
    EXPECT_EQ(tile->bgColor, 0xFF000000u) << "no main camera: opaque black";
    EXPECT_DOUBLE_EQ(tile->followLerp, 1);

    useBlit(true);
    auto blit = lang::make<PxCamera>(0, 0, 32, 16, 1);
    EXPECT_EQ(blit->canvas, nullptr);
    ASSERT_NE(blit->buffer, nullptr);
    EXPECT_EQ(blit->buffer->width(), 32);
    EXPECT_EQ(blit->buffer->height(), 16);
    EXPECT_TRUE(blit->buffer->transparent());
    EXPECT_EQ(blit->buffer->getPixel32(31, 15), 0u);
    // In blit mode the bitmap takes the canvas's place in the tree. Bitmap, screen and buffer
    // share the same pixels, so drawing into the buffer shows in all of them, while _fill has to
    // be a separate bitmap.
    EXPECT_EQ(blit->_scrollRect->getChildAt(0), blit->_flashBitmap);
    EXPECT_EQ(blit->_flashBitmap->bitmapData(), blit->buffer);
    EXPECT_DOUBLE_EQ(blit->_flashBitmap->scaleX(), 4);
    ASSERT_NE(blit->screen, nullptr);
    EXPECT_EQ(blit->screen->get_pixels(), blit->buffer);
    EXPECT_DOUBLE_EQ(blit->screen->origin->x, 0);
    ASSERT_NE(blit->_fill, nullptr);
    EXPECT_NE(blit->_fill, blit->buffer);
    EXPECT_TRUE(blit->pixelPerfectRender);
    EXPECT_DOUBLE_EQ(blit->_flashRect.width, 32);
    blit->destroy();
}

TEST_F(PxCameraViewTest, ZoomMovesTheViewAndTheCanvas) {
    struct Case {
        std::string label;
        double zoom;
        double viewOffsetX, viewOffsetWidth, viewWidth, viewOffsetY, viewHeight;
        double canvasX, canvasScale;
    };
    // Zoom 2 shows 120 of 240 pixels and hides 60 on either side. viewOffsetWidth is the right
    // edge of what is seen, 180, and not a width. The canvas scale is 2 * 4 = 8 and the canvas
    // moves by -60 * 8 = -480 to bring the first visible pixel to the left edge. Zoom 0.5 shows
    // 480 pixels, so the offset turns negative: -120 * 2 = -240 is balanced by a canvas x of 240.
    const std::vector<Case> cases = {
        {"zoom 2", 2, 60, 180, 120, 33.75, 67.5, -480, 8},
        {"zoom 0.5", 0.5, -120, 360, 480, -67.5, 270, 240, 2},
        {"zoom 1", 1, 0, 240, 240, 0, 135, 0, 4},
        {"zoom 0 takes the default", 0, 0, 240, 240, 0, 135, 0, 4},
    };
    // One camera runs through all cases, so a zoom that built on the previous one instead of the
    // initial zoom would fail.
    auto cam = camera();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const double applied = cam->set_zoom(c.zoom);
        EXPECT_DOUBLE_EQ(applied, c.zoom == 0 ? 1 : c.zoom);
        EXPECT_DOUBLE_EQ(cam->zoom, applied);
        EXPECT_DOUBLE_EQ(cam->initialZoom, 1);
        EXPECT_DOUBLE_EQ(cam->viewOffsetX, c.viewOffsetX);
        EXPECT_DOUBLE_EQ(cam->viewOffsetWidth, c.viewOffsetWidth);
        EXPECT_DOUBLE_EQ(cam->viewWidth, c.viewWidth);
        EXPECT_DOUBLE_EQ(cam->viewOffsetY, c.viewOffsetY);
        EXPECT_DOUBLE_EQ(cam->viewHeight, c.viewHeight);
        EXPECT_DOUBLE_EQ(cam->canvas->x(), c.canvasX);
        EXPECT_DOUBLE_EQ(cam->canvas->scaleX(), c.canvasScale);
        EXPECT_DOUBLE_EQ(cam->canvas->scaleY(), c.canvasScale);
        // The visible edges of camera space fall on the rectangle's edges,
        // which run from 0 to 960 in the clipping sprite.
        EXPECT_DOUBLE_EQ(cam->canvas->x() + cam->viewOffsetX * cam->canvas->scaleX(), 0);
        EXPECT_DOUBLE_EQ(cam->canvas->x() + cam->viewOffsetWidth * cam->canvas->scaleX(), 960);
        // The rectangle itself stays put.
        const auto r = windowRect(*cam);
        EXPECT_DOUBLE_EQ(r.x, 0);
        EXPECT_DOUBLE_EQ(r.width, 960);
    }
}

TEST_F(PxCameraViewTest, BlitZoomedOutUsesTheBlitMatrixAndShowsAtInitialZoom) {
    useBlit(true);
    auto cam = camera();
    EXPECT_FALSE(cam->_useBlitMatrix);

    cam->set_zoom(0.5);
    EXPECT_DOUBLE_EQ(cam->viewOffsetX, -120);
    EXPECT_DOUBLE_EQ(cam->viewWidth, 480);
    EXPECT_TRUE(cam->_useBlitMatrix);
    // Half zoom shows 480 game pixels, twice what the buffer holds. They are shrunk by the matrix
    // while being drawn, so the bitmap keeps the initial scale. Zooming in needs no matrix and
    // enlarges the bitmap instead, to 2 * 4 = 8.
    EXPECT_DOUBLE_EQ(cam->_flashBitmap->scaleX(), 4) << "initial zoom times S";
    EXPECT_DOUBLE_EQ(cam->_flashBitmap->scaleY(), 4);
    // The front end's checkResize rebuilds the matrix from the new offsets:
    // camera space -120 .. 360 onto the buffer's 0 .. 240.
    cam->checkResize();
    // The matrix moves by the view offset and scales by 0.5: (360 + 120) * 0.5 = 240 and (202.5 +
    // 67.5) * 0.5 = 135.
    const auto left = cam->_blitMatrix.transformPoint({-120, -67.5});
    const auto right = cam->_blitMatrix.transformPoint({360, 202.5});
    EXPECT_DOUBLE_EQ(left.x, 0);
    EXPECT_DOUBLE_EQ(left.y, 0);
    EXPECT_DOUBLE_EQ(right.x, 240);
    EXPECT_DOUBLE_EQ(right.y, 135);

    cam->set_zoom(2);
    EXPECT_FALSE(cam->_useBlitMatrix);
    EXPECT_DOUBLE_EQ(cam->_flashBitmap->scaleX(), 8);
    cam->destroy();
}

TEST_F(PxCameraViewTest, WidthAndHeightSettersSignalOnlyRealChanges) {
    auto cam = camera(240, 135, 2);
    int signals = 0;
    std::shared_ptr<PxCamera> announced;
    // The listener writes to locals of this test through references, so it has to be removed from
    // the shared signal before they go away.
    CameraFrontEnd::CameraSignal::Listener listener([&](std::shared_ptr<PxCamera> c) {
        ++signals;
        announced = c;
    });
    PxG::cameras->cameraResized->add(listener);

    struct Case {
        std::string label;
        bool height;
        std::int32_t value;
        int signals;
        std::int32_t width, heightAfter;
    };
    // The cases build on each other: width 300 stays in force for the height cases. Zero, negative
    // and unchanged values send no signal, and the setter returns the value it was given even
    // where the size stays as it was.
    const std::vector<Case> cases = {
        {"width 0", false, 0, 0, 240, 135},
        {"width negative", false, -5, 0, 240, 135},
        {"width unchanged", false, 240, 0, 240, 135},
        {"width 300", false, 300, 1, 300, 135},
        {"height 0", true, 0, 0, 300, 135},
        {"height 100", true, 100, 1, 300, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        signals = 0;
        announced = nullptr;
        const std::int32_t returned = c.height ? cam->set_height(c.value) : cam->set_width(c.value);
        EXPECT_EQ(returned, c.value);
        EXPECT_EQ(signals, c.signals);
        if (c.signals) {
            EXPECT_EQ(announced, cam);
        }
        EXPECT_EQ(cam->width, c.width);
        EXPECT_EQ(cam->height, c.heightAfter);
    }
    PxG::cameras->cameraResized->remove(listener);

    // At zoom 2 on initial zoom 2 nothing is hidden; the window rectangle
    // and the flash offset follow the new size, the flash sprite's position
    // at the next update.
    cam->update(0);
    EXPECT_DOUBLE_EQ(cam->viewOffsetWidth, 300);
    EXPECT_DOUBLE_EQ(cam->viewHeight, 100);
    // Half of 300 at scale 4 and initial zoom 2 is 1200. The clipping sprite sits the same
    // distance to the left of the flash sprite, so the rectangle still starts at 0.
    EXPECT_DOUBLE_EQ(cam->_flashOffset->x, 300 * 0.5 * 4 * 2);
    EXPECT_DOUBLE_EQ(windowRect(*cam).width, 300 * 2 * 4);
    EXPECT_DOUBLE_EQ(windowRect(*cam).height, 100 * 2 * 4);
    EXPECT_DOUBLE_EQ(windowRect(*cam).x, 0);
}

TEST_F(PxCameraViewTest, PositionVisibilityAndWindowResize) {
    auto cam = camera();
    EXPECT_DOUBLE_EQ(cam->set_x(10), 10);
    cam->set_y(-2);
    // The flash sprite marks the centre of the rectangle: position times scale plus half the size
    // on the window, 40 + 480 across and -8 + 270 down.
    EXPECT_DOUBLE_EQ(cam->flashSprite->x(), 10 * 4 + 480);
    EXPECT_DOUBLE_EQ(cam->flashSprite->y(), -2 * 4 + 270);
    EXPECT_DOUBLE_EQ(windowRect(*cam).x, 40);

    EXPECT_FALSE(cam->set_visible(false));
    EXPECT_FALSE(cam->visible);
    EXPECT_FALSE(cam->flashSprite->visible());
    cam->set_visible(true);
    EXPECT_TRUE(cam->flashSprite->visible());

    // The window shrinks to scale 2: offsets, scales and the clip follow at
    // once, the flash sprite at the next update.
    PxG::scaleMode->scale->set(2, 2);
    cam->onResize();
    // At scale 2 the half width is 240 * 0.5 * 2 = 240 and the clip is 480 wide.
    EXPECT_DOUBLE_EQ(cam->_flashOffset->x, 240);
    EXPECT_DOUBLE_EQ(cam->totalScaleX, 2);
    EXPECT_DOUBLE_EQ(cam->canvas->scaleX(), 2);
    EXPECT_DOUBLE_EQ(cam->_scrollRect->scrollRect()->width, 480);
    cam->update(0);
    EXPECT_DOUBLE_EQ(cam->flashSprite->x(), 10 * 2 + 240);
    EXPECT_DOUBLE_EQ(windowRect(*cam).x, 20);
}

TEST_F(PxCameraViewTest, ColorSetsOnlyTheRGBMultipliers) {
    for (bool blit : {false, true}) {
        SCOPED_TRACE(blit ? "blit" : "tile");
        useBlit(blit);
        auto cam = camera(16, 16);
        // The two pointers have different types, so both are converted to the common base before
        // one can be chosen. It is the object whose colours set_color() changes in the given mode.
        std::shared_ptr<platform::DisplayObject> shown = blit ? std::shared_ptr<platform::DisplayObject>(cam->_flashBitmap)
                                                              : std::shared_ptr<platform::DisplayObject>(cam->canvas);
        platform::ColorTransform before = shown->colorTransform();
        // Alpha and offset get unusual values first, so that a setter which replaces the whole
        // transform instead of its three colour multipliers is noticed.
        before.alphaMultiplier = 0.5;
        before.redOffset = 7;
        shown->setColorTransform(before);

        EXPECT_EQ(cam->set_color(0xFF808080u), 0xFF808080u);
        EXPECT_EQ(cam->color, 0xFF808080u);
        const auto& ct = shown->colorTransform();
        EXPECT_DOUBLE_EQ(ct.redMultiplier, 128.0 / 255);
        EXPECT_DOUBLE_EQ(ct.greenMultiplier, 128.0 / 255);
        EXPECT_DOUBLE_EQ(ct.blueMultiplier, 128.0 / 255);
        EXPECT_DOUBLE_EQ(ct.alphaMultiplier, 0.5);
        EXPECT_DOUBLE_EQ(ct.redOffset, 7);

        // A multiplier is the colour byte over 255: 0xFF gives 1, 0x00 gives 0 and 0x40 gives 64 /
        // 255.
        cam->set_color(0x00FF0040u);
        EXPECT_DOUBLE_EQ(shown->colorTransform().redMultiplier, 1);
        EXPECT_DOUBLE_EQ(shown->colorTransform().greenMultiplier, 0);
        EXPECT_DOUBLE_EQ(shown->colorTransform().blueMultiplier, 64.0 / 255);
        EXPECT_DOUBLE_EQ(shown->colorTransform().alphaMultiplier, 0.5) << "the colour's alpha plays no part";
        cam->destroy();
    }
}

TEST_F(PxCameraViewTest, TileFillDrawsOneRectangleAPixelBeyondTheView) {
    struct Case {
        std::string label;
        double zoom;
        double opacity;
        bool drawn;
        double x, y, w, h;
    };
    // The rectangle is the visible area grown by one pixel on every side: 240 + 2 by 135 + 2 from
    // -1. At zoom 2 the visible area starts at (60, 33.75) and measures 120 by 67.5, which gives
    // 59, 32.75, 122 and 69.5.
    const std::vector<Case> cases = {
        {"opacity 0", 1, 0, false, 0, 0, 0, 0},
        {"opacity 1", 1, 1, true, -1, -1, 242, 137},
        {"opacity 0.25 at zoom 2", 2, 0.25, true, 59, 32.75, 122, 69.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto cam = camera(240, 135);
        cam->set_zoom(c.zoom);
        // In tile mode the last argument sets the opacity. The colour's own alpha byte is full
        // here and has no influence on the recorded fill.
        cam->fill(0xFF336699u, false, c.opacity);
        const auto& g = *cam->canvas->graphics();
        if (!c.drawn) {
            EXPECT_TRUE(g.empty());
            continue;
        }
        ASSERT_EQ(g.commands().size(), 3u);
        const auto* begin = std::get_if<platform::Graphics::BeginFill>(&g.commands()[0]);
        const auto* rect = std::get_if<platform::Graphics::DrawRect>(&g.commands()[1]);
        ASSERT_NE(begin, nullptr);
        ASSERT_NE(rect, nullptr);
        EXPECT_TRUE(std::holds_alternative<platform::Graphics::EndFill>(g.commands()[2]));
        EXPECT_EQ(begin->color, 0x336699u);
        EXPECT_DOUBLE_EQ(begin->alpha, c.opacity);
        EXPECT_DOUBLE_EQ(rect->x, c.x);
        EXPECT_DOUBLE_EQ(rect->y, c.y);
        EXPECT_DOUBLE_EQ(rect->width, c.w);
        EXPECT_DOUBLE_EQ(rect->height, c.h);
    }

    // Given graphics receive the fill instead of the canvas.
    auto cam = camera(240, 135);
    auto other = lang::make<platform::Sprite>();
    // The raw pointer is valid because other stays alive past the call.
    cam->fill(0x112233u, true, 0.5, other->graphics().get());
    EXPECT_TRUE(cam->canvas->graphics()->empty());
    EXPECT_EQ(other->graphics()->commands().size(), 3u);
}

TEST_F(PxCameraViewTest, BlitFillReplacesOrBlends) {
    useBlit(true);
    struct Case {
        std::string label;
        std::uint32_t color;
        bool mergeAlpha;
        std::uint32_t expected;
    };
    // Without merging the pixel is overwritten, alpha included. With merging, 0x80 red over opaque
    // green gives 128 red and 255 - 128 = 127 green, hence 0xFF807F00. An alpha byte of 0 really
    // means transparent here, unlike in a fade overlay.
    const std::vector<Case> cases = {
        {"replace, alpha included", 0x40FF0000u, false, 0x40FF0000u},
        {"replace with transparent", 0x00000000u, false, 0x00000000u},
        {"merge alpha 0 leaves the buffer", 0x00FF0000u, true, 0xFF00FF00u},
        {"merge opaque covers", 0xFF0000FFu, true, 0xFF0000FFu},
        {"merge half red over green", 0x80FF0000u, true, 0xFF807F00u},
    };
    auto cam = camera(8, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        cam->buffer->fillRect(cam->buffer->rect(), 0xFF00FF00u);
        // The opacity of 0 does not suppress the fill, since blit mode takes the alpha from the
        // colour.
        cam->fill(c.color, c.mergeAlpha, 0.0);
        // The first and last pixels of the 8 by 4 buffer show that the whole area is covered.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{7, 3}}) expectPixelNear(cam->buffer->getPixel32(x, y), c.expected, 1);
    }
    cam->destroy();
}

TEST_F(PxCameraViewTest, CheckResizeRemakesTheBlitBitmapsOnlyForANewSize) {
    auto tile = camera(16, 16);
    tile->checkResize();
    EXPECT_EQ(tile->buffer, nullptr) << "tile mode: nothing happens";

    useBlit(true);
    auto cam = camera(16, 8);
    // Holding the old objects keeps their addresses from being used again, so a comparison with
    // the new buffer is reliable, and the old fill can still be asked whether it was disposed.
    auto buffer = cam->buffer;
    auto fill = cam->_fill;
    auto graphic = cam->screen->graphic;
    ASSERT_NE(graphic, nullptr);
    ASSERT_TRUE(graphic->key.has_value());
    // The key is copied as text, because the cache has to be searched for it after the graphic has
    // been replaced.
    const std::string key = *graphic->key;

    // A stray shift makes the rebuild visible: at zoom 1 the correct matrix is the identity, even
    // when the bitmaps themselves are kept.
    cam->_blitMatrix.translate(5, 5);
    cam->checkResize();
    EXPECT_EQ(cam->buffer, buffer) << "same size: same buffer";
    EXPECT_TRUE(cam->_blitMatrix.isIdentity()) << "the matrix is rebuilt";

    cam->set_width(20);
    cam->checkResize();
    ASSERT_NE(cam->buffer, buffer);
    EXPECT_EQ(cam->buffer->width(), 20);
    EXPECT_EQ(cam->buffer->height(), 8);
    // The last pixel exists and is transparent, so the new buffer starts out empty at its full
    // size.
    EXPECT_EQ(cam->buffer->getPixel32(19, 7), 0u);
    EXPECT_EQ(cam->screen->get_pixels(), cam->buffer);
    EXPECT_EQ(cam->_flashBitmap->bitmapData(), cam->buffer);
    EXPECT_DOUBLE_EQ(cam->_flashRect.width, 20);
    EXPECT_DOUBLE_EQ(cam->_flashRect.height, 8);
    EXPECT_TRUE(fill->disposed());
    EXPECT_EQ(cam->_fill->width(), 20);
    EXPECT_FALSE(PxG::bitmap->hasKey(key)) << "the old buffer's graphic leaves the cache";
    cam->destroy();
}

TEST_F(PxCameraViewTest, DestroyReleasesTheDisplayObjectsAndLaterCallsAreHarmless) {
    for (bool blit : {false, true}) {
        SCOPED_TRACE(blit ? "blit" : "tile");
        useBlit(blit);
        auto cam = camera(16, 16);
        cam->bgColor = 0xFF112233u;
        // destroy() clears the camera's own pointers, so the parts are held here to look at their
        // state afterwards. Canvas is null in blit mode and fill and screen are null in tile mode,
        // which is why they are tested before use further down.
        auto root = cam->flashSprite;
        auto fill = cam->_fill;
        auto screen = cam->screen;
        auto canvas = cam->canvas;
        auto bounds = cam->_bounds;
        auto scroll = cam->scroll;
        auto targetOffset = cam->targetOffset;
        // A deadzone has to exist before its return to the pool can be checked, and a follow
        // without a target is enough to make one.
        cam->follow(nullptr, PxCameraFollowStyle::TOPDOWN);
        auto deadzone = cam->deadzone;
        int called = 0;
        cam->shake(0.1, 1, lang::Func<void()>([&called] { ++called; }));
        cam->destroy();

        EXPECT_EQ(root->numChildren(), 0);
        EXPECT_EQ(cam->flashSprite, nullptr);
        EXPECT_EQ(cam->_scrollRect, nullptr);
        EXPECT_EQ(cam->canvas, nullptr);
        EXPECT_EQ(cam->buffer, nullptr);
        EXPECT_EQ(cam->screen, nullptr);
        EXPECT_EQ(cam->_fill, nullptr);
        EXPECT_EQ(cam->scroll, nullptr);
        EXPECT_EQ(cam->_bounds, nullptr);
        EXPECT_EQ(cam->targetOffset, nullptr);
        EXPECT_EQ(cam->deadzone, nullptr);
        // Scroll, target offset and deadzone go back to their pools; the
        // view rectangle is only dropped.
        EXPECT_TRUE(scroll->_inPool);
        // The flags are read before any further camera calls, since a pooled object can be handed
        // out again.
        EXPECT_TRUE(targetOffset->_inPool);
        EXPECT_TRUE(deadzone->_inPool);
        EXPECT_FALSE(bounds->_inPool);
        EXPECT_FALSE(cam->_fxShakeComplete);
        EXPECT_FALSE(cam->exists);
        if (fill) {
            EXPECT_TRUE(fill->disposed());
        }
        if (screen) {
            EXPECT_FALSE(screen->exists);
        }
        if (canvas) {
            EXPECT_EQ(canvas->parent(), nullptr);
        }
        EXPECT_EQ(cam->bgColor, 0xFF112233u) << "still readable";

        // The step of 1 s is as long as the shake, so it would call the callback if destroy() had
        // kept it. The calls after it reach for display objects that are now null and must return
        // quietly, a second destroy() included.
        cam->update(1);
        cam->fill(0xFF000000u, true, 1);
        cam->drawFX();
        cam->render();
        cam->checkResize();
        cam->set_zoom(2);
        cam->set_width(30);
        cam->set_color(0xFF00FF00u);
        cam->drawTriangles(nullptr, {0, 0, 1, 0, 0, 1}, {0, 1, 2}, {0, 0, 1, 0, 0, 1});
        cam->copyPixels(nullptr, nullptr, {0, 0, 1, 1}, {0, 0});
        cam->destroy();
        EXPECT_EQ(called, 0);
    }
}

TEST_F(PxCameraViewTest, FrontEndResetKeepsTheBackgroundColour) {
    auto cameras = PxG::cameras;
    // The list is copied and emptied, so that the resets work on cameras of this test alone and
    // the earlier list can be put back at the end.
    auto savedList = *cameras->list;
    cameras->list->clear();

    cameras->reset();
    ASSERT_NE(PxG::camera, nullptr);
    EXPECT_EQ(PxG::camera->bgColor, 0xFF000000u) << "first reset: opaque black";
    cameras->set_bgColor(0xFF336699u);
    // Keeping the first camera alive means the next one cannot get its address, so the inequality
    // proves that a new camera was made.
    auto first = PxG::camera;
    cameras->reset();
    EXPECT_NE(PxG::camera, first);
    EXPECT_EQ(PxG::camera->bgColor, 0xFF336699u);
    EXPECT_EQ(PxG::camera->width, 240);

    while (!cameras->list->empty()) cameras->remove(cameras->list->front(), true);
    *cameras->list = savedList;
}

TEST_F(PxCameraViewTest, FrontEndPreparesFillsAndMarksEachDrawnCamera) {
    auto cameras = PxG::cameras;
    auto savedList = *cameras->list;
    const bool savedLocking = cameras->useBufferLocking;
    cameras->list->clear();

    // Tile: the stack and the canvas are cleared, then the background goes
    // in as colour and opacity.
    auto tile = camera(16, 16);
    tile->bgColor = 0x80336699u;
    // A leftover rectangle from an earlier frame. If lock() failed to clear the canvas, four
    // commands would be counted instead of the fill's three.
    tile->canvas->graphics()->drawRect(0, 0, 1, 1);
    cameras->list->push_back(tile);
    cameras->lock();
    auto fills = commandsOf<platform::Graphics::BeginFill>(*tile->canvas->graphics());
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(tile->canvas->graphics()->commands().size(), 3u) << "old commands cleared";
    EXPECT_EQ(fills[0]->color, 0x336699u);
    EXPECT_DOUBLE_EQ(fills[0]->alpha, 128.0 / 255);
    cameras->list->clear();

    // Blit: the buffer is locked while the frame is drawn and the screen is
    // marked dirty after the fill and after the overlays.
    useBlit(true);
    cameras->useBufferLocking = true;
    auto blit = camera(8, 8);
    blit->bgColor = 0xFF0000FFu;
    cameras->list->push_back(blit);
    // The mark is cleared before lock() and again before unlock(), so each of the two calls has to
    // set it by itself.
    blit->screen->dirty = false;
    cameras->lock();
    EXPECT_TRUE(blit->buffer->locked());
    EXPECT_TRUE(blit->screen->dirty);
    // The background is already in the buffer while it is still locked, before anything else is
    // drawn.
    EXPECT_EQ(blit->buffer->getPixel32(3, 3), 0xFF0000FFu);
    blit->screen->dirty = false;
    cameras->unlock();
    EXPECT_FALSE(blit->buffer->locked());
    EXPECT_TRUE(blit->screen->dirty);

    cameras->useBufferLocking = false;
    cameras->lock();
    EXPECT_FALSE(blit->buffer->locked()) << "no locking unless asked";
    blit->destroy();

    cameras->list->clear();
    *cameras->list = savedList;
    // The flag belongs to the shared front end, so its earlier value goes back for the tests that
    // follow.
    cameras->useBufferLocking = savedLocking;
}
