/*
 * Checks the helper that builds the debugger's text fields and the one that passes a bitmap
 * through. The same set-up is reached in two ways: by asking for a new field, or by handing over
 * an existing one and getting it back. A colour is split in two on the way, its low 24 bits going
 * to the text format and its top byte to the field's alpha.
 */
#include "pxl/system/debug/DebuggerUtil.h"

#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "pxl/system/PxAssets.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(DebuggerUtil, TextFieldsAreOneLineInTheDebuggerFontWithTheColoursAlpha) {
    struct Case {
        const char* label;
        double x, y;
        std::uint32_t color;
        std::int32_t size;
        std::uint32_t rgb;
        double alpha;
    };
    // For 0x80FF0000 the top byte 0x80 is 128, so alpha is 128 / 255, about 0.5, and 0xFF0000 is
    // left for the format.
    const Case cases[] = {
        {"defaults: opaque white, 12", 0, 0, 0xFFFFFFFF, 12, 0xFFFFFF, 1.0},
        {"red at half alpha", 4, -1, 0x80FF0000, 9, 0xFF0000, 128.0 / 255.0},
        {"a top byte of 0: invisible", 2, 3, 0x0000FF00, 12, 0x00FF00, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The first row calls without arguments, so it checks the default values themselves.
        auto field = c.color == 0xFFFFFFFF && c.size == 12 && c.x == 0 && c.y == 0
                         ? DebuggerUtil::createTextField()
                         : DebuggerUtil::createTextField(c.x, c.y, c.color, c.size);
        EXPECT_EQ(field->x(), c.x);
        EXPECT_EQ(field->y(), c.y);
        EXPECT_FALSE(field->multiline());
        EXPECT_FALSE(field->wordWrap());
        EXPECT_TRUE(field->embedFonts());
        EXPECT_FALSE(field->selectable());
        EXPECT_EQ(field->autoSize(), platform::TextFieldAutoSize::LEFT);
        auto format = field->defaultTextFormat();
        EXPECT_EQ(format.font, PxAssets::FONT_DEBUGGER);
        EXPECT_EQ(format.size, c.size);
        EXPECT_EQ(format.color, c.rgb);
        EXPECT_NEAR(field->alpha(), c.alpha, 1e-12);
    }
}

TEST(DebuggerUtil, InitTextFieldSetsUpTheFieldItIsGiven) {
    auto field = lang::make<platform::TextField>();
    // Both flags start out true, so the set-up has to clear them actively.
    field->setWordWrap(true);
    field->setMultiline(true);
    EXPECT_EQ(DebuggerUtil::initTextField(field, 7, 8), field);
    EXPECT_FALSE(field->wordWrap());
    EXPECT_FALSE(field->multiline());
    EXPECT_EQ(field->x(), 7);
    field->setText("later text");
    EXPECT_EQ(field->getTextFormat(0, 1).font, PxAssets::FONT_DEBUGGER) << "text set afterwards takes the format";
}

TEST(DebuggerUtil, FixSizeGivesBackTheSameBitmap) {
    auto bitmap = lang::make<platform::BitmapData>(3, 4, true, 0);
    EXPECT_EQ(DebuggerUtil::fixSize(bitmap), bitmap);
    EXPECT_EQ(DebuggerUtil::fixSize(nullptr), nullptr);
}
