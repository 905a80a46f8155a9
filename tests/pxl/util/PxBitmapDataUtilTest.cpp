/*
 * Checks the sheet that generateRotations draws from a brush: a grid of square cells, filled row
 * by row, each holding the brush turned one step further about the cell's centre. One test covers
 * the sheet's size, the other probes single pixels.
 */
#include "pxl/util/PxBitmapDataUtil.h"

#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

TEST(PxBitmapDataUtil, SheetSizes) {
    // The brush's longer side, 20, sets the cell size. Sixteen frames fill 4 by 4 cells, so 80 by
    // 80; buffering enlarges each cell to 30, so 120 by 120.
    struct Case {
        const char* label;
        int frames;
        bool autoBuffer;
        int width, height;
    } cases[] = {
        {"16 frames", 16, false, 80, 80},
        {"16 frames buffered", 16, true, 120, 120},
        {"10 frames: 3 rows of 4", 10, false, 80, 60},
        {"one frame", 1, false, 20, 20},
        // Fewer than one frame would divide by zero: one frame, unturned.
        {"no frame draws one", 0, false, 20, 20},
        {"negative frames draw one", -3, false, 20, 20},
    };
    auto brush = lang::make<platform::BitmapData>(10, 20, true, 0xFFFF0000u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto sheet = PxBitmapDataUtil::generateRotations(brush, c.frames, false, c.autoBuffer);
        EXPECT_EQ(sheet->width(), c.width);
        EXPECT_EQ(sheet->height(), c.height);
        EXPECT_TRUE(sheet->transparent());
        if (c.frames < 1) {
            EXPECT_EQ(sheet->getPixel32(10, 1), 0xFFFF0000u) << "the brush upright";
        }
    }
}

TEST(PxBitmapDataUtil, CellsHoldTheBrushTurnedAboutTheirCentre) {
    // A 10 × 20 red brush in 20-pixel cells: upright in cell 0, lying on its
    // side in cell 4 (90 degrees, second row, first column).
    auto brush = lang::make<platform::BitmapData>(10, 20, true, 0xFFFF0000u);
    // Sixteen frames turn the brush by 22.5 degrees each, so cell 4 has 4 × 22.5 = 90 degrees.
    auto sheet = PxBitmapDataUtil::generateRotations(brush, 16);
    // Upright, the brush covers x 5 to 14 of its cell, so 2 and 17 stay clear. In cell 4 it covers
    // y 25 to 34, so 22 and 37 do.
    struct Probe {
        const char* label;
        int x, y;
        std::uint32_t expected;
    } probes[] = {
        {"cell 0 centre", 10, 10, 0xFFFF0000u},
        {"cell 0 inside top", 10, 1, 0xFFFF0000u},
        {"cell 0 left of brush", 2, 10, 0x00000000u},
        {"cell 0 right of brush", 17, 10, 0x00000000u},
        {"cell 4 centre", 10, 30, 0xFFFF0000u},
        {"cell 4 inside left", 1, 30, 0xFFFF0000u},
        {"cell 4 above brush", 10, 22, 0x00000000u},
        {"cell 4 below brush", 10, 37, 0x00000000u},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.label);
        EXPECT_EQ(sheet->getPixel32(p.x, p.y), p.expected);
    }
}
