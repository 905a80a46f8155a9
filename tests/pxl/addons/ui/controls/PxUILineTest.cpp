/*
 * Checks a thin line widget first by its numbers and then by its pixels. The geometry test reads
 * size, scale, length and thickness back after each change of axis or size. The drawing test
 * renders lines into a scene filled with one background colour, and drawnArea turns the pixels
 * that differ from it into a rectangle to compare. Both lines there share one graphic, so a colour
 * must be applied while drawing and not written into the bitmap.
 */
#include "pxl/addons/ui/controls/PxUILine.h"

#include "platform/display/BitmapData.h"
#include "pxl/graphics/PxGraphic.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/addons/ui/WidgetTestEnv.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PxUILineTest : public widgettest::WidgetTest {};

// The bounding box of the pixels that differ from the background.
platform::Rectangle drawnArea(const platform::BitmapData& picture, std::uint32_t background) {
    // The box starts inside out, so the first differing pixel sets all four edges and right stays
    // -1 if there is none.
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.getPixel32(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    // Both edges are inclusive, hence the + 1: columns 10 to 109 give a width of 100.
    return {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right - left + 1),
            static_cast<double>(bottom - top + 1)};
}

}  // namespace

TEST_F(PxUILineTest, GeometryFollowsAxisLengthAndThickness) {
    auto line = lang::make<PxUILine>(10, 20, LineAxis::HORIZONTAL, 100, 2, PxColor(0xFF000000u));
    EXPECT_EQ(line->get_width(), 100);
    EXPECT_EQ(line->get_height(), 2);
    // Width 100 at scale 50 and height 2 at scale 1 both come from a graphic 2 pixels on a side.
    EXPECT_EQ(line->scale->x, 50);
    EXPECT_EQ(line->scale->y, 1);

    line->set_axis(LineAxis::VERTICAL);
    EXPECT_EQ(line->get_width(), 2);
    EXPECT_EQ(line->get_height(), 100);
    EXPECT_EQ(line->x, 10);
    EXPECT_EQ(line->y, 20);

    // The first argument is always the width.
    line->resize(50, 3);
    // The line is still vertical here, so the height 3 becomes the length and the width 50 the
    // thickness.
    EXPECT_EQ(line->length, 3);
    EXPECT_EQ(line->thickness, 50);
    line->set_axis(LineAxis::HORIZONTAL);
    line->resize(50, 3);
    EXPECT_EQ(line->length, 50);
    EXPECT_EQ(line->thickness, 3);

    line->set_thickness(0);
    EXPECT_EQ(line->get_height(), 0);
    line->destroy();
}

TEST_F(PxUILineTest, DrawnOverItsRectangleInItsColour) {
    blitgolden::BlitScene scene(240, 135, 0xFF203040u);
    auto horizontal = lang::make<PxUILine>(10, 20, LineAxis::HORIZONTAL, 100, 2, PxColor(0xFF000000u));
    auto picture = scene.draw([&] { horizontal->draw(); });
    auto area = drawnArea(*picture, 0xFF203040u);
    EXPECT_EQ(area, platform::Rectangle(10, 20, 100, 2));
    EXPECT_EQ(picture->getPixel32(60, 21), 0xFF000000u);

    // Recoloured lines share the one white graphic, which stays white.
    auto vertical = lang::make<PxUILine>(200, 30, LineAxis::VERTICAL, 40, 3, PxColor(0xFFFF8000u));
    EXPECT_EQ(vertical->graphic, horizontal->graphic);
    // Recoloured after construction, so a green pixel below proves that drawing uses the current
    // colour, not the constructor's orange.
    vertical->set_color(PxColor(0xFF00FF00u));
    picture = scene.draw([&] { vertical->draw(); });
    EXPECT_EQ(drawnArea(*picture, 0xFF203040u), platform::Rectangle(200, 30, 3, 40));
    EXPECT_EQ(picture->getPixel32(201, 50), 0xFF00FF00u);
    EXPECT_EQ(vertical->graphic->bitmap->getPixel32(0, 0), 0xFFFFFFFFu);
    horizontal->destroy();
    vertical->destroy();
}
