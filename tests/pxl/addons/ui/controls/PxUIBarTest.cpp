/*
 * Checks what a bar shows for a given style, value and size by drawing it into a blit scene and
 * reading single pixels. Each test builds a style, makes a bar with it, draws it at (0, 0) and
 * samples places where the filled part, the empty part or the border must show. The scene and the
 * two bar images belong to the fixture, while each test destroys its own bars.
 */
#include "pxl/addons/ui/controls/PxUIBar.h"

#include "platform/display/BitmapData.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/addons/ui/WidgetTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

static_assert(!std::is_copy_constructible_v<PxUIBar>);

namespace {

lang::Dynamic argb(std::uint32_t value);

// Differs from the colours the bars use, so a pixel outside a bar can be told from its empty part.
constexpr std::uint32_t BACKGROUND = 0xFF203040u;

// Bars drawn in blit mode at (0, 0), value 50 of 0..100, so that the left
// half shows the filled picture and the right half the empty one.
class PxUIBarTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        addImage("assets/gfx/fill.png", 100, 10, [](int, int) { return 0xFFFF00FFu; });
        addImage("assets/gfx/empty.png", 100, 10, [](int, int) { return 0xFFFFFF00u; });
        // Built after the base set-up, and released before the base tears its environment down.
        scene = std::make_unique<blitgolden::BlitScene>(240, 135, BACKGROUND);
    }
    void TearDown() override {
        scene.reset();
        WidgetTest::TearDown();
    }

    // A bar of the default size and range. The value is set before the style, so the pictures the
    // style builds must show a value that is already there. The caller destroys the bar.
    std::shared_ptr<PxUIBar> bar(const lang::Dynamic& style, double value = 50) {
        auto b = lang::make<PxUIBar>();
        b->set_value(value);
        b->set_style(style);
        return b;
    }
    std::shared_ptr<platform::BitmapData> drawn(const std::shared_ptr<PxUIBar>& b) {
        return scene->draw([&] { b->draw(); });
    }

    // A style as the layout builds it: all nine fields, images "" when
    // none.
    static lang::Dynamic layoutStyle(std::initializer_list<std::pair<std::string, lang::Dynamic>> fields) {
        // Colours start as null and image sources as "", so a test names just the fields it is
        // about. A field that is present but empty is not the same as an absent one: the cases
        // below expect different bars.
        auto style = lang::Dynamic::object({{"filledColor", {}},   {"emptyColor", {}},   {"borderColor", {}},
                                            {"filledColors", {}},  {"emptyColors", {}},  {"chunkSize", {}},
                                            {"gradRotation", {}},  {"filledImgSrc", ""}, {"emptyImgSrc", ""}});
        for (const auto& [name, value] : fields) style.setField(name, value);
        return style;
    }

    std::unique_ptr<blitgolden::BlitScene> scene;
};

// Colours travel in a Dynamic as signed 32-bit integers, so 0xFF00FF00 becomes -16711936 with the
// same bits.
lang::Dynamic argb(std::uint32_t value) { return static_cast<std::int32_t>(value); }

lang::Dynamic colours(std::initializer_list<std::uint32_t> values) {
    lang::Array array;
    for (auto v : values) array.push_back(static_cast<std::int32_t>(v));
    return lang::Dynamic::array(array);
}

}  // namespace

TEST_F(PxUIBarTest, TheStyleChoosesSolidGradientOrImagePictures) {
    struct Case {
        const char* label;
        lang::Dynamic style;
        // Expected colours at (0, 0), where a border would show, in the filled half and in the
        // empty half.
        std::uint32_t corner, filled, empty;
    } cases[] = {
        {"solid green on black", layoutStyle({{"filledColor", argb(0xFF00FF00u)}}), 0xFF00FF00u, 0xFF00FF00u,
         0xFF000000u},
        {"solid with a white border", layoutStyle({{"filledColor", argb(0xFF00FF00u)}, {"borderColor", argb(0xFFFFFFFFu)}}),
         0xFFFFFFFFu, 0xFF00FF00u, 0xFF000000u},
        {"the image bar is built last and wins",
         layoutStyle({{"filledColor", argb(0xFF00FF00u)},
                      {"filledImgSrc", "assets/gfx/fill.png"},
                      {"emptyImgSrc", "assets/gfx/empty.png"}}),
         0xFFFF00FFu, 0xFFFF00FFu, 0xFFFFFF00u},
        {"an empty image source shows the empty colour",
         layoutStyle({{"emptyColor", argb(0xFF0000FFu)}, {"filledImgSrc", "assets/gfx/fill.png"}}), 0xFFFF00FFu,
         0xFFFF00FFu, 0xFF0000FFu},
        {"a style built without image fields ends as an image bar of its colours, without border",
         lang::Dynamic::object({{"filledColor", argb(0xFF00FF00u)}, {"borderColor", argb(0xFFFFFFFFu)}}), 0xFF00FF00u,
         0xFF00FF00u, 0xFF000000u},
        {"no style at all: red on black", lang::Dynamic(), 0xFFFF0000u, 0xFFFF0000u, 0xFF000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto b = bar(c.style);
        auto picture = drawn(b);
        EXPECT_EQ(picture->getPixel32(0, 0), c.corner);
        // At value 50 the bar changes over at column 50, so columns 25 and 75 lie well inside
        // either half.
        EXPECT_EQ(picture->getPixel32(25, 5), c.filled);
        EXPECT_EQ(picture->getPixel32(75, 5), c.empty);
        b->destroy();
    }
}

TEST_F(PxUIBarTest, GradientBarsFollowTheirRotation) {
    // Value 100 shows the filled picture over the whole bar. Without a rotation the colours change
    // from left to right and stay equal down a column.
    auto across = bar(layoutStyle({{"filledColors", colours({0xFF0000FFu, 0xFF00FFFFu})}}), 100);
    auto picture = drawn(across);
    EXPECT_NE(picture->getPixel32(2, 5), picture->getPixel32(97, 5));
    EXPECT_EQ(picture->getPixel32(50, 1), picture->getPixel32(50, 8));
    // The mask drops green, the one channel that differs between blue and cyan, and checks that
    // red stays 0 and blue stays full.
    EXPECT_EQ(picture->getPixel32(50, 5) & 0xFF00FFu, 0x0000FFu) << "between blue and cyan";

    // A rotation of 90 swaps the two checks: equal along a row, different from top to bottom.
    auto down = bar(layoutStyle({{"filledColors", colours({0xFF0000FFu, 0xFF00FFFFu})}, {"gradRotation", 90}}), 100);
    picture = drawn(down);
    EXPECT_EQ(picture->getPixel32(2, 5), picture->getPixel32(97, 5));
    EXPECT_NE(picture->getPixel32(50, 0), picture->getPixel32(50, 9));

    auto emptyPart = bar(layoutStyle({{"filledColors", colours({0xFF0000FFu, 0xFF00FFFFu})}}), 0);
    EXPECT_EQ(drawn(emptyPart)->getPixel32(50, 5), 0xFF000000u) << "the default empty colours";
    for (auto& b : {across, down, emptyPart}) b->destroy();
}

TEST_F(PxUIBarTest, AResizeKeepsTheValueAndFillsItsShareOfTheNewWidth) {
    auto b = bar(layoutStyle({{"filledColor", argb(0xFF00FF00u)}}), 30);
    b->resize(200, 20);
    EXPECT_EQ(b->barWidth, 200);
    EXPECT_EQ(b->barHeight, 20);
    EXPECT_EQ(b->get_value(), 30);
    auto picture = drawn(b);
    // 30 of 100 on a width of 200 fills 60 columns, 0 to 59. Column 60 is the first empty one, 199
    // the last of the bar, and 200 already shows the scene. Row 19 proves the new height too.
    EXPECT_EQ(picture->getPixel32(59, 19), 0xFF00FF00u);
    EXPECT_EQ(picture->getPixel32(60, 19), 0xFF000000u);
    EXPECT_EQ(picture->getPixel32(199, 19), 0xFF000000u);
    EXPECT_EQ(picture->getPixel32(200, 19), BACKGROUND);
    b->destroy();
}

TEST_F(PxUIBarTest, NameAndParamsAreKeptAsGiven) {
    auto b = lang::make<PxUIBar>(1, 2, PxBarFillDirection::TOP_TO_BOTTOM, 20, 30, lang::Dynamic(), std::nullopt, 5, 9);
    EXPECT_EQ(b->min, 5);
    EXPECT_EQ(b->max, 9);
    EXPECT_EQ(b->barWidth, 20);
    EXPECT_TRUE(b->style.isNull());
    auto params = std::make_shared<lang::Array>(lang::Array{1, "a"});
    // Compares pointers: the setter returns and stores the very array it was given, not a copy.
    EXPECT_EQ(b->set_params(params), params);
    EXPECT_EQ(b->params, params);
    b->destroy();
}
