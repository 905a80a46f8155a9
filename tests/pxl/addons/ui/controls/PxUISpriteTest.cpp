#include "pxl/addons/ui/controls/PxUISprite.h"

#include "platform/display/BitmapData.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "tests/pxl/addons/ui/WidgetTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

static_assert(!std::is_copy_constructible_v<PxUISprite>);

namespace {

// Layout images live under "assets/gfx/": the 100 x 50 "box" of these tests
// is "assets/gfx/box.png", as the layout's image rule names it.
class PxUISpriteTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        addImage("assets/gfx/box.png", 100, 50, [](int x, int) { return x < 50 ? 0xFFFF0000u : 0xFF0000FFu; });
    }

    std::shared_ptr<PxUISprite> box(double x = 0, double y = 0) {
        return lang::make<PxUISprite>(x, y, lang::Dynamic("assets/gfx/box.png"));
    }
};

}  // namespace

TEST_F(PxUISpriteTest, ConstructionRemembersTheImagesAssetKey) {
    auto s = box();
    EXPECT_EQ(s->_originalKey, "assets/gfx/box.png");
    EXPECT_EQ(s->resize_ratio, 0);
    EXPECT_EQ(s->resize_ratio_axis, 1);
    EXPECT_EQ(s->resize_point, nullptr);

    // A graphic that came from no asset is remembered by its cache key; a
    // load that finds nothing keeps the key.
    s->loadGraphic(lang::Dynamic(lang::make<platform::BitmapData>(4, 4)), false, 0, 0, false, std::string("four"));
    EXPECT_EQ(s->_originalKey, "four");
    s->loadGraphic(lang::Dynamic("assets/gfx/unknown.png"));
    EXPECT_EQ(s->_originalKey, "four");
    s->destroy();
}

TEST_F(PxUISpriteTest, ResizeReloadsTheImageScaledAndKeepsTheRatio) {
    struct Case {
        const char* label;
        double ratio;
        std::int32_t axis;
        double w, h;
        double expectW, expectH;
    } cases[] = {
        {"ratio 2, the height follows", 2, 1, 300, 100, 300, 150},
        {"ratio 2, the width follows", 2, 0, 100, 100, 200, 100},
        {"no ratio (0)", 0, 1, 60, 70, 60, 70},
        {"no ratio (-1)", -1, 1, 60, 70, 60, 70},
        {"fractions truncated", 0, 1, 60.9, 70.2, 60, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto s = box();
        s->set_resize_ratio(c.ratio);
        s->resize_ratio_axis = c.axis;
        s->resize(c.w, c.h);
        EXPECT_EQ(s->get_width(), c.expectW);
        EXPECT_EQ(s->get_height(), c.expectH);
        ASSERT_NE(s->get_pixels(), nullptr);
        EXPECT_EQ(s->get_pixels()->width(), c.expectW);
        EXPECT_EQ(s->_originalKey, "assets/gfx/box.png") << "the source stays remembered";
        s->destroy();
    }
}

TEST_F(PxUISpriteTest, RepeatedResizesScaleTheFirstImage) {
    auto s = box();
    s->resize(10, 5);
    s->resize(200, 100);
    // Scaled (smoothly) from the 100 x 50 source, not from the 10 x 5
    // copy, whose halves would blend over some 20 pixels.
    EXPECT_EQ(s->get_pixels()->getPixel32(97, 50), 0xFFFF0000u);
    EXPECT_EQ(s->get_pixels()->getPixel32(103, 50), 0xFF0000FFu);
    EXPECT_EQ(s->graphic->key, std::optional<std::string>("assets/gfx/box.png_200x100"));
    s->resize(100, 50);
    EXPECT_EQ(s->graphic->key, std::optional<std::string>("assets/gfx/box.png"));
    s->destroy();
}

TEST_F(PxUISpriteTest, TheResizePointStaysInPlace) {
    auto s = box(10, 10);
    s->set_resize_point(PxPoint::getWeak(1, 1));
    s->resize(120, 60);
    EXPECT_EQ(s->x, -10);
    EXPECT_EQ(s->y, 0);
    EXPECT_EQ(s->x + s->get_width(), 110);
    EXPECT_EQ(s->y + s->get_height(), 60);

    // Resizing to the current size moves nothing.
    s->resize(120, 60);
    EXPECT_EQ(s->x, -10);

    // The sprite keeps a copy; null keeps the point it has.
    auto mine = PxPoint::get(0.5, 0.5);
    s->set_resize_point(mine);
    mine->set(9, 9);
    EXPECT_EQ(s->resize_point->x, 0.5);
    s->set_resize_point(nullptr);
    ASSERT_NE(s->resize_point, nullptr);
    EXPECT_EQ(s->resize_point->x, 0.5);
    mine->put();
    s->destroy();
}

TEST_F(PxUISpriteTest, SpritesWithoutAnImageAreLeftAsTheyAre) {
    auto empty = lang::make<PxUISprite>(5, 5);
    empty->resize(200, 100);
    EXPECT_EQ(empty->get_width(), 0);
    EXPECT_EQ(empty->x, 5);

    auto colour = lang::make<PxUISprite>(5, 5);
    colour->makeGraphic(20, 10, PxColor(0xFF00FF00u));
    colour->set_resize_point(PxPoint::getWeak(0.5, 0.5));
    colour->resize(200, 100);
    EXPECT_EQ(colour->get_width(), 20);
    EXPECT_EQ(colour->x, 5);

    // Nor is a picture that no asset gave.
    auto other = lang::make<PxUISprite>();
    other->loadGraphic(lang::Dynamic(lang::make<platform::BitmapData>(4, 4)), false, 0, 0, false, std::string("four"));
    other->resize(16, 16);
    EXPECT_EQ(other->get_width(), 4);

    for (auto& s : {empty, colour, other}) s->destroy();
}

TEST_F(PxUISpriteTest, ImagesOutsideTheLayoutFolderResizeToo) {
    // Built-in images, and any image the library knows under the sprite's
    // key, are reloaded by that key.
    for (const char* id : {"pxl/pxl-ui/img/chrome.png", "assets/images/bird.png"}) {
        SCOPED_TRACE(id);
        auto s = lang::make<PxUISprite>(0, 0, lang::Dynamic(id));
        s->resize(36, 27);
        EXPECT_EQ(s->get_width(), 36);
        EXPECT_EQ(s->get_height(), 27);
        EXPECT_EQ(s->_originalKey, id);
        s->destroy();
    }
}

TEST_F(PxUISpriteTest, DestroyLetsGoOfOwnerAndPoint) {
    auto owner = lang::make<PxUISprite>();
    auto s = box();
    s->ptr_owner = owner;
    s->set_resize_point(PxPoint::getWeak(1, 1));
    s->destroy();
    EXPECT_TRUE(s->ptr_owner.expired() || s->ptr_owner.lock() == nullptr);
    EXPECT_EQ(s->resize_point, nullptr);
    s->destroy();
    owner->destroy();
}
