/*
 * Checks a text object that turns its string into a bitmap. Setters store values and raise the
 * _regen flag, and the bitmap is rebuilt when a size query needs it, so the tests compare flag,
 * graphic and cache key before and after such a query. Further tests cover borders, fonts,
 * formats, alignment names, the state after destroy and the pixel copy used without tile mode.
 * Text objects are destroyed before their test ends, because the cache reached through PxG hands
 * out a key such as "text" only while it is free.
 */
#include "pxl/text/PxText.h"

#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/PxAssets.h"
#include "pxl/text/PxTextAlign.h"
#include "tests/pxl/text/TextTestEnv.h"

#include <gtest/gtest.h>

using platform::TextFormatAlign;

namespace {

class PxTextTest : public TextTest {};

// Looks at all four channels, so an opaque black pixel, 0xFF000000, counts as painted. A bitmap
// with no pixels is blank.
bool blank(const platform::BitmapData& bmp) {
    for (std::uint32_t p : bmp.pixels())
        if (p) return false;
    return true;
}

}  // namespace

TEST_F(PxTextTest, ATextWithoutTextIsOneEmptyLineHigh) {
    for (std::optional<std::string> given : {std::optional<std::string>(), std::optional<std::string>("")}) {
        SCOPED_TRACE(given ? "empty string" : "no text");
        auto t = lang::make<PxText>(0, 0, 0, given);
        EXPECT_EQ(t->text, "");
        // The field gets a space while the object's own text stays empty. That space is what the
        // width of 3 + 4 below measures.
        EXPECT_EQ(t->textField->text(), " ");
        EXPECT_EQ(t->get_height(), 8 + 4);   // one line of the default font at size 8
        EXPECT_EQ(t->get_width(), 3 + 4);    // a space and the gutters
        EXPECT_EQ(t->get_font(), PxAssets::FONT_DEFAULT);
        EXPECT_EQ(t->get_size(), 8);
        EXPECT_EQ(t->allowCollisions, PxObject::NONE);
        EXPECT_FALSE(t->moves);
        EXPECT_FALSE(t->_regen);  // rendered by the constructor
        EXPECT_TRUE(blank(*t->graphic->bitmap));
        t->destroy();
    }
}

TEST_F(PxTextTest, SizeQueriesRenderPendingChangesOnce) {
    auto t = lang::make<PxText>(0, 0, 0, std::string("Hi"));
    auto first = t->graphic;
    // The key is copied now because it is needed after the object has moved on to another graphic.
    auto firstKey = first->key;
    // The three setters only raise _regen. The one render happens inside get_width below and has
    // to pick up size, colour and text together.
    t->set_size(16);
    t->set_color(PxColor(0xFFFF0000u));
    t->set_text("Hello");
    EXPECT_TRUE(t->_regen);
    EXPECT_EQ(t->graphic, first);  // nothing rendered yet
    EXPECT_EQ(t->get_width(), t->textField->textWidth() + 4);
    EXPECT_FALSE(t->_regen);
    // The size query before this one has already rendered, so this only reads the result: 16 for
    // the line plus 4 for the gutters, 20.
    EXPECT_EQ(t->get_height(), 16 + 4);
    EXPECT_EQ(t->frameWidth, t->get_width());
    // The old graphic left the cache with its last use.
    EXPECT_NE(t->graphic, first);
    EXPECT_FALSE(PxG::bitmap->hasKey(firstKey));
    // One pixel of exactly the new colour is enough to show that set_color reached the same render
    // as the new size.
    bool red = false;
    for (std::uint32_t p : t->graphic->bitmap->pixels()) red = red || p == 0xFFFF0000u;
    EXPECT_TRUE(red);
    t->destroy();
}

TEST_F(PxTextTest, AssigningTheSameTextAgainRendersNothing) {
    auto t = lang::make<PxText>(0, 0, 0, std::string("Same"));
    // The version changes on a repaint even if the pixels come out the same, so it reveals work
    // that a pixel comparison would miss.
    auto version = t->graphic->bitmap->version();
    t->set_text("Same");
    EXPECT_FALSE(t->_regen);
    t->draw();
    EXPECT_EQ(t->graphic->bitmap->version(), version);
    t->set_text("Else");
    EXPECT_TRUE(t->_regen);
    t->destroy();
}

TEST_F(PxTextTest, EmptyingTheTextKeepsTheHeightAndClearsThePicture) {
    auto t = lang::make<PxText>(0, 0, 0, std::string("Hi"));
    EXPECT_EQ(t->get_height(), 12);
    t->set_text("");
    // Unlike the constructor, set_text hands the empty string to the field as it is. The height
    // must still be 8 + 4 = 12.
    EXPECT_EQ(t->textField->text(), "");
    EXPECT_EQ(t->get_height(), 12);
    EXPECT_EQ(t->get_width(), t->textField->width());
    EXPECT_TRUE(blank(*t->graphic->bitmap));
    t->destroy();
}

TEST_F(PxTextTest, FieldWidthChoosesBetweenSizingToTheTextAndWrapping) {
    struct Case {
        const char* label;
        double fieldWidth;
        bool wordWrap;
        platform::TextFieldAutoSize autoSize;
        double width;
    };
    const Case cases[] = {
        {"zero sizes to the text", 0, false, platform::TextFieldAutoSize::LEFT, 8 + 4},
        {"negative sizes to the text", -5, false, platform::TextFieldAutoSize::LEFT, 8 + 4},
        {"positive wraps at that width", 50, true, platform::TextFieldAutoSize::NONE, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Starting from a width of 30 makes the zero and negative cases undo wrapping, not merely
        // leave a fresh field alone.
        auto t = lang::make<PxText>(0, 0, 30, std::string("Ab"));
        t->set_fieldWidth(c.fieldWidth);
        EXPECT_EQ(t->textField->wordWrap(), c.wordWrap);
        EXPECT_EQ(t->textField->autoSize(), c.autoSize);
        EXPECT_EQ(t->get_width(), c.width);
        // The getter reports the resulting width and not the number that was set: after -5 it
        // answers 12.
        EXPECT_EQ(t->get_fieldWidth(), c.width);
        t->destroy();
    }
}

TEST_F(PxTextTest, BorderSettersStoreWithoutRenderingWhileThereIsNoBorder) {
    auto t = lang::make<PxText>(0, 0, 0, std::string("a"));
    t->set_borderColor(PxColor(0xFF00FF00u));
    t->set_borderSize(3);
    t->set_borderQuality(0.5);
    EXPECT_FALSE(t->_regen);
    EXPECT_EQ(static_cast<std::int32_t>(t->borderColor), static_cast<std::int32_t>(0xFF00FF00u));
    EXPECT_EQ(t->borderSize, 3);
    // Quality is clamped to 0..1, and the setter returns the clamped value: 2 gives 1 and -1 gives
    // 0.
    EXPECT_EQ(t->set_borderQuality(2), 1);
    EXPECT_EQ(t->borderQuality, 1);
    EXPECT_EQ(t->set_borderQuality(-1), 0);
    EXPECT_EQ(t->borderQuality, 0);
    t->set_borderStyle(PxTextBorderStyle::OUTLINE);
    EXPECT_TRUE(t->_regen);
    // Renders and so lowers _regen. Without this call the flag left by set_borderStyle would hide
    // whether set_borderSize raises it.
    t->get_width();
    t->set_borderSize(2);
    EXPECT_TRUE(t->_regen);
    t->destroy();
}

TEST_F(PxTextTest, TranslucentBorderColoursGoThroughABitmapOfTheirOwn) {
    auto t = lang::make<PxText>(0, 0, 0, std::string("a"));
    // Alpha 0x80 is below 0xFF, so the border counts as translucent; the opaque red that follows
    // clears the flag again.
    t->set_borderColor(PxColor(0x80FF0000u));
    EXPECT_TRUE(t->_hasBorderAlpha);
    t->set_borderColor(PxColor(0xFFFF0000u));
    EXPECT_FALSE(t->_hasBorderAlpha);
    t->destroy();
}

TEST_F(PxTextTest, ColourComesFromTheFormatAndOnlyAlphaReachesTheTransform) {
    auto t = lang::make<PxText>(0, 0, 0, std::string("a"));
    t->set_color(PxColor(0xFF112233u));
    // The format holds 24-bit RGB, so the 0xFF alpha byte of 0xFF112233 is dropped.
    EXPECT_EQ(t->_defaultFormat.color, 0x112233u);
    t->get_width();
    // Same RGB, another alpha: nothing changes, not even the stored colour.
    t->set_color(PxColor(0x80112233u));
    EXPECT_FALSE(t->_regen);
    EXPECT_EQ(static_cast<std::uint32_t>(static_cast<std::int32_t>(t->color)), 0xFF112233u);
    EXPECT_FALSE(t->useColorTransform);
    t->set_alpha(0.5);
    EXPECT_TRUE(t->useColorTransform);
    EXPECT_EQ(t->colorTransform.alphaMultiplier, 0.5);
    // The colour is already in the rendered glyphs. Multipliers other than 1 here would tint them
    // a second time.
    EXPECT_EQ(t->colorTransform.redMultiplier, 1);
    EXPECT_EQ(t->colorTransform.greenMultiplier, 1);
    EXPECT_EQ(t->colorTransform.blueMultiplier, 1);
    t->set_alpha(1);
    EXPECT_FALSE(t->useColorTransform);
    t->destroy();
}

TEST_F(PxTextTest, FontsAreFoundByAssetIdOrByName) {
    struct Case {
        const char* label;
        std::optional<std::string> font;
        std::string name;
    };
    const Case cases[] = {
        {"asset id", std::string("assets/fonts/Picory.ttf"), "Picory"},
        {"registered name", std::string("Pxl Debug"), "Pxl Debug"},
        {"unknown text kept as a name", std::string("Nowhere"), "Nowhere"},
        {"none", std::nullopt, "Pxl Small"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto t = lang::make<PxText>(0, 0, 0, std::string("a"));
        // Embedding is switched off first so that the last check proves set_font switches it on,
        // also for an unknown name and for none.
        t->textField->setEmbedFonts(false);
        EXPECT_EQ(t->set_font(c.font), c.name);
        EXPECT_EQ(t->get_font(), c.name);
        EXPECT_EQ(t->textField->defaultTextFormat().font, c.name);
        EXPECT_TRUE(t->textField->embedFonts());
        t->destroy();
    }
}

TEST_F(PxTextTest, SetFormatResetsTheBorderAndKeepsTheFontWhenNotEmbedded) {
    auto t = lang::make<PxText>(0, 0, 0, std::string("a"));
    t->set_font(std::string("Picory"));
    t->set_borderStyle(PxTextBorderStyle::SHADOW);
    t->set_borderSize(3);
    t->set_borderQuality(0.25);
    // The false at the end stands for a font that is not embedded. With no font given, Picory then
    // stays, and the field goes on using embedded fonts.
    t->setFormat(std::nullopt, 16, PxColor(0xFF00FF00u), std::string("right"), std::nullopt, PxColor(0), false);
    EXPECT_EQ(t->get_font(), "Picory");
    EXPECT_TRUE(t->textField->embedFonts());
    EXPECT_EQ(t->get_size(), 16);
    EXPECT_EQ(t->_defaultFormat.color, 0x00FF00u);
    EXPECT_EQ(t->get_alignment(), "right");
    EXPECT_EQ(t->borderStyle, PxTextBorderStyle::NONE);
    EXPECT_EQ(static_cast<std::int32_t>(t->borderColor), 0);
    EXPECT_EQ(t->borderSize, 1);
    EXPECT_EQ(t->borderQuality, 1);
    // Without that false, a missing font falls back to "Pxl Small" instead of keeping Picory.
    t->setFormat();
    EXPECT_EQ(t->get_font(), "Pxl Small");
    EXPECT_EQ(t->get_size(), 8);
    EXPECT_EQ(t->get_alignment(), "right");  // no alignment given: unchanged
    t->destroy();
}

TEST(PxTextAlign, ConvertsNamesExactly) {
    struct ToCase {
        std::optional<std::string> name;
        TextFormatAlign align;
    };
    // Matching is case-sensitive: "Center" is not recognised and ends up as LEFT, just like null.
    const ToCase to[] = {
        {std::string("center"), TextFormatAlign::CENTER}, {std::string("justify"), TextFormatAlign::JUSTIFY},
        {std::string("left"), TextFormatAlign::LEFT},     {std::string("right"), TextFormatAlign::RIGHT},
        {std::string("Center"), TextFormatAlign::LEFT},   {std::nullopt, TextFormatAlign::LEFT},
    };
    for (const auto& c : to) {
        SCOPED_TRACE(c.name.value_or("null"));
        EXPECT_EQ(PxTextAlign::toDisplayKit(c.name), c.align);
    }
    struct FromCase {
        std::optional<TextFormatAlign> align;
        std::string name;
    };
    // START and END both turn into "left", so END does not survive a round trip: it comes back as
    // LEFT.
    const FromCase from[] = {
        {TextFormatAlign::CENTER, "center"}, {TextFormatAlign::JUSTIFY, "justify"}, {TextFormatAlign::LEFT, "left"},
        {TextFormatAlign::RIGHT, "right"},   {TextFormatAlign::START, "left"},      {TextFormatAlign::END, "left"},
        {std::nullopt, "left"},
    };
    for (const auto& c : from) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PxTextAlign::fromDisplayKit(c.align), c.name);
    }
}

TEST_F(PxTextTest, ReplacedGraphicsLeaveTheCache) {
    auto t = lang::make<PxText>(0, 0, 0, std::string("a"));
    EXPECT_EQ(t->graphic->key, "text");
    t->set_text("ab");
    // Forces the render. The old graphic still holds "text" while its replacement is made, so the
    // new key has to differ.
    t->get_width();
    ASSERT_TRUE(t->graphic->key);
    EXPECT_NE(*t->graphic->key, "text");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(t->graphic->key->rfind("text", 0), 0u);
    EXPECT_FALSE(PxG::bitmap->hasKey(std::string("text")));
    auto other = lang::make<PxText>(0, 0, 0, std::string("b"));
    EXPECT_EQ(other->graphic->key, "text");  // the freed key is taken again
    other->destroy();
    t->destroy();
    EXPECT_EQ(PxG::bitmap->_cache.size(), 0u);
}

TEST_F(PxTextTest, DestroyedTextsStayInert) {
    auto t = lang::make<PxText>(0, 0, 0, std::string("a"));
    auto shadow = t->shadowOffset;
    t->destroy();
    EXPECT_EQ(t->textField, nullptr);
    EXPECT_EQ(t->shadowOffset, nullptr);
    EXPECT_EQ(t->graphic, nullptr);
    // The field and the graphic are null from here on, so setters and draw calls must get by
    // without them. The string itself is still stored.
    t->set_text("b");
    t->set_size(20);
    t->draw();
    t->drawFrame(true);
    EXPECT_EQ(t->get_fieldWidth(), 0);
    EXPECT_EQ(t->text, "b");
}

TEST_F(PxTextTest, BlitModeCopiesTheTextIntoItsFramePixels) {
    useTileMode(false);
    auto t = lang::make<PxText>(0, 0, 0, std::string("Hi"));
    t->set_alpha(0.5);
    t->draw();
    ASSERT_NE(t->framePixels, nullptr);
    const auto& g = *t->graphic->bitmap;
    ASSERT_EQ(t->framePixels->width(), g.width());
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) {
            std::uint32_t p = g.getPixel32(x, y);
            std::uint32_t q = t->framePixels->getPixel32(x, y);
            EXPECT_EQ(q & 0xFFFFFF, p & 0xFFFFFF);
            // One expected value, 127, is enough because the glyph pixels that are not 0 have
            // alpha 255: 255 x 0.5 = 127.5, cut to 127.
            EXPECT_EQ(q >> 24, p ? 127u : 0u) << x << "," << y;  // 255 x 0.5, truncated
        }
    t->destroy();
}
