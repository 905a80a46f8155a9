// The debugger's built-in pictures (pxl/embedded/images/debug/): each is
// listed in the program's manifest, has the size its users place it by, is
// white on a transparent ground (the window's resize grip black and white),
// and its picture class makes it at that size whatever size is asked for.

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "pxl/system/debug/GraphicInteractive.h"
#include "pxl/system/debug/Window.h"
#include "pxl/system/debug/interaction/tools/GraphicCursorCross.h"
#include "pxl/system/debug/interaction/tools/GraphicEraserTool.h"
#include "pxl/system/debug/interaction/tools/GraphicMoverTool.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorDefault.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorRotate.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorScaleX.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorScaleXY.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorScaleY.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformTool.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using platform::AssetType;
using platform::Assets;
using platform::BitmapData;

namespace {

// One row of the table both loop tests walk: the picture's id in the library, its expected size,
// how to make it from its class and whether its colour is checked.
struct Picture {
    const char* id;
    int width, height;
    // The picture's class, made with the given size; none for the window's
    // two pictures, which have no class.
    std::function<std::shared_ptr<BitmapData>(int, int)> make;
    bool whiteOnly;
};

// Hides the picture class T behind one signature, so classes of different types can share a table;
// T must be constructible from a width and a height and convert to BitmapData.
template <class T>
std::function<std::shared_ptr<BitmapData>(int, int)> maker() {
    return [](int w, int h) { return lang::make<T>(w, h); };
}

// A null maker becomes an empty std::function, which the class test recognises and skips. A
// picture missing here is checked by neither loop.
const Picture PICTURES[] = {
    {GraphicInteractive::RESOURCE, 11, 11, maker<GraphicInteractive>(), true},
    {Window::HANDLE_IMAGE, 10, 10, nullptr, false},
    {Window::CLOSE_IMAGE, 8, 8, nullptr, true},
    {GraphicCursorCross::RESOURCE, 11, 11, maker<GraphicCursorCross>(), true},
    {GraphicMoverTool::RESOURCE, 11, 11, maker<GraphicMoverTool>(), true},
    {GraphicEraserTool::RESOURCE, 11, 11, maker<GraphicEraserTool>(), true},
    {GraphicTransformTool::RESOURCE, 11, 11, maker<GraphicTransformTool>(), true},
    {GraphicTransformCursorDefault::RESOURCE, 11, 11, maker<GraphicTransformCursorDefault>(), true},
    {GraphicTransformCursorRotate::RESOURCE, 10, 10, maker<GraphicTransformCursorRotate>(), true},
    {GraphicTransformCursorScaleX::RESOURCE, 10, 10, maker<GraphicTransformCursorScaleX>(), true},
    {GraphicTransformCursorScaleY::RESOURCE, 10, 10, maker<GraphicTransformCursorScaleY>(), true},
    {GraphicTransformCursorScaleXY::RESOURCE, 10, 10, maker<GraphicTransformCursorScaleXY>(), true},
};

class DebuggerImagesTest : public ::testing::Test {
protected:
    // Runs once for the suite. Libraries left by other suites are unloaded first, and the path has
    // to be registered before loadLibrary looks the name up.
    static void SetUpTestSuite() {
        Assets::unloadLibraries();
        Assets::libraryPaths()["default"] = testsupport::sourceDir() + "/manifest/default.json";
        ASSERT_NE(Assets::loadLibrary("default"), nullptr);
    }
    static void TearDownTestSuite() { Assets::unloadLibraries(); }
};

}  // namespace

TEST_F(DebuggerImagesTest, EachPictureIsListedAtItsSize) {
    for (const auto& p : PICTURES) {
        SCOPED_TRACE(p.id);
        ASSERT_TRUE(Assets::exists(p.id, AssetType::IMAGE)) << "missing from manifest/default.json";
        auto image = Assets::getImage(p.id);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), p.width);
        EXPECT_EQ(image->height(), p.height);
        // Counts the visible pixels, because a fully clear picture would pass the colour check
        // without a single comparison.
        int drawn = 0;
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) {
                std::uint32_t px = image->getPixel32(x, y);
                if ((px >> 24) == 0) continue;
                ++drawn;
                // The mask drops alpha, so partly transparent white such as 0xA6FFFFFF passes;
                // only the colour must be white.
                if (p.whiteOnly) EXPECT_EQ(px & 0xFFFFFF, 0xFFFFFFu) << "at " << x << "," << y;
            }
        EXPECT_GT(drawn, 0) << "an empty picture";
    }
}

TEST_F(DebuggerImagesTest, APictureClassMakesItsPictureWhateverTheSizeAsked) {
    for (const auto& p : PICTURES) {
        if (!p.make) continue;
        SCOPED_TRACE(p.id);
        auto reference = Assets::getImage(p.id);
        // Nothing, less than and more than the real 10 or 11 pixels: the made picture must ignore
        // all three.
        for (int size : {0, 3, 40}) {
            auto made = p.make(size, size);
            ASSERT_EQ(made->width(), p.width);
            ASSERT_EQ(made->height(), p.height);
            EXPECT_EQ(made->pixels(), reference->pixels());
        }
    }
}

// The window's grip: diagonals from bottom left to top right over the
// lower-right triangle, black, white, empty in turn, at alpha 0xA6.
TEST_F(DebuggerImagesTest, TheResizeGripRepeatsBlackWhiteEmpty) {
    auto grip = Assets::getImage(Window::HANDLE_IMAGE);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // Numbers the diagonals: k is 0 on the one through (9, 0) and (0, 9) and grows towards
            // the lower right. Down the right column, y 0 to 3 give k 0 to 3: black, white, empty,
            // black.
            const int k = x + y - 9;
            // k < 0 is tested first because % keeps the sign in C++: -3 % 3 is 0 and would expect
            // black above the triangle.
            const std::uint32_t expected = k < 0 || k % 3 == 2 ? 0 : k % 3 == 0 ? 0xA6000000u : 0xA6FFFFFFu;
            std::uint32_t px = grip->getPixel32(x, y);
            // A clear pixel counts as 0 whatever colour bits it carries.
            EXPECT_EQ((px >> 24) == 0 ? 0 : px, expected);
        }
}
