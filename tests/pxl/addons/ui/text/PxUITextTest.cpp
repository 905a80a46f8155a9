/*
 * Checks how a text widget picks its font size when it is resized to a given height, growing or
 * shrinking one point at a time. A counting subclass records the sizes tried, and throwaway probe
 * texts measure what a given size would look like, so expected sizes come from measurement and not
 * from fixed font metrics. Further tests cover the cases where the size must stay as it is, the
 * minimum height, and the storing of params.
 */
#include "pxl/addons/ui/text/PxUIText.h"

#include "platform/display/BitmapData.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "pxl/graphics/PxGraphic.h"
#include "tests/pxl/addons/ui/WidgetTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

static_assert(!std::is_copy_constructible_v<PxUIText>);

namespace {

// Counts the size changes a resize makes and the smallest size it tries.
class CountingText : public PxUIText {
    LANG_CLASS(CountingText, PxUIText)
public:
    std::int32_t sizeChanges = 0;
    std::int32_t smallest = INT_MAX;
    // Counts a call even when the value equals the current size, so putting an old size back
    // counts as a change too.
    std::int32_t set_size(std::int32_t value) override {
        ++sizeChanges;
        smallest = std::min(smallest, value);
        return Super::set_size(value);
    }
};

class PxUITextTest : public widgettest::WidgetTest {
protected:
    std::shared_ptr<CountingText> text(const std::string& s, std::int32_t size, double fieldWidth = 200) {
        auto t = lang::make<CountingText>(0, 0, fieldWidth, s, size);
        // Reset after construction, so that the counters hold just what the test itself causes.
        t->sizeChanges = 0;
        t->smallest = INT_MAX;
        return t;
    }
    // The height of the picture of `s` at `size` in a field that wide, and
    // its line count.
    static double pictureHeight(const std::string& s, std::int32_t size, double fieldWidth = 200) {
        auto probe = lang::make<PxUIText>(0, 0, fieldWidth, s, size);
        // The height is asked for before the bitmap is read, so that the measurement is taken from
        // an up-to-date picture.
        probe->get_height();
        const double h = probe->graphic->bitmap->height();
        probe->destroy();
        return h;
    }
    static std::int32_t linesAt(const std::string& s, std::int32_t size, double fieldWidth) {
        auto probe = lang::make<PxUIText>(0, 0, fieldWidth, s, size);
        const std::int32_t n = probe->textField->numLines();
        probe->destroy();
        return n;
    }
};

}  // namespace

LANG_DEFINE_CLASS(CountingText, "test.ui.CountingText", nullptr)

TEST_F(PxUITextTest, GrowingStopsAtTheFirstSizeThatReachesTheHeight) {
    auto t = text("Hello", 8);
    t->resize(200, 30);
    const auto size = t->get_size();
    EXPECT_GE(pictureHeight("Hello", size), 30);
    EXPECT_LT(pictureHeight("Hello", size - 1), 30);
    EXPECT_EQ(t->graphic->bitmap->height(), pictureHeight("Hello", size));
    // Growing from 8 to 12, for example, has to make exactly four changes: no size is skipped, and
    // none is tried and taken back.
    EXPECT_EQ(t->sizeChanges, size - 8) << "one point per step";
    t->destroy();
}

TEST_F(PxUITextTest, GrowingNeverTakesASizeThatWrapsTheText) {
    const std::string s = "Hello World";
    const double width = 70;
    ASSERT_EQ(linesAt(s, 8, width), 1);
    // Finds the first size that needs a second line. Size 8 is known to fit on one line from the
    // assertion above, so wraps ends at 9 or more and wraps - 1 is a usable size.
    std::int32_t wraps = 8;
    while (linesAt(s, wraps, width) == 1) ++wraps;
    auto t = text(s, 8, width);
    t->resize(width, 200);
    EXPECT_EQ(t->get_size(), wraps - 1);
    EXPECT_EQ(t->textField->numLines(), 1);
    t->destroy();
}

TEST_F(PxUITextTest, ShrinkingStopsAtTheFirstSizeThatFits) {
    auto t = text("Hello", 24);
    t->get_height();
    t->resize(200, 15);
    const auto size = t->get_size();
    EXPECT_LE(pictureHeight("Hello", size), 15);
    // One point larger must be too tall, which proves that the shrinking did not go further than
    // needed.
    EXPECT_GT(pictureHeight("Hello", size + 1), 15);
    t->destroy();
}

TEST_F(PxUITextTest, TheSizeStaysWhenBoxAndTextDisagree) {
    struct Case {
        const char* label;
        double heightBefore, target;
    } cases[] = {
        {"a taller box, the text taller still", 2, 6},
        {"a shorter box, the text fitting already", 100, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto t = text("Hello", 8);
        t->get_height();
        t->set_height(c.heightBefore);
        t->resize(200, c.target);
        EXPECT_EQ(t->get_size(), 8);
        EXPECT_EQ(t->sizeChanges, 0);
        t->destroy();
    }
}

TEST_F(PxUITextTest, TheSameHeightCountsAsGrowing) {
    auto t = text("Hello", 8);
    const double h = t->get_height();
    t->set_height(h + 10);
    // The target equals the height set just before, so an equal height must take the growing
    // branch for the text to fill the ten spare pixels.
    t->resize(200, h + 10);
    EXPECT_GT(t->get_size(), 8);
    t->destroy();
}

TEST_F(PxUITextTest, ABoxTooLowForAnySizeKeepsTheSizeAndStopsAtOne) {
    auto t = text("Hello", 8);
    const double natural = t->get_height();
    t->resize(200, 0);
    EXPECT_EQ(t->get_size(), 8);
    EXPECT_EQ(t->get_height(), natural) << "the height follows the picture rebuilt at the first size";
    EXPECT_GE(t->smallest, 1) << "no size below 1 is tried";
    // Seven steps down from 8 to 1 and one change back to 8 make eight at most.
    EXPECT_LE(t->sizeChanges, 8);
    t->destroy();
}

// A text that measures nothing (here: no font registered to draw it with,
// as in a bare layout reader) keeps its picture's height at every size, so
// the resize tries no size at all: stepping through a thousand of them,
// each drawn, was what made such a layout slow to load.
TEST_F(PxUITextTest, ATextThatMeasuresNothingTriesNoSize) {
    // The font registry is shared by the whole process, so its fonts are kept here and registered
    // again at the end for the tests that follow.
    const auto fonts = platform::Font::enumerateFonts();
    platform::Font::clearRegistry();
    auto t = text("Hello", 8);
    ASSERT_EQ(t->textField->textHeight(), 0);
    t->resize(200, 12);
    EXPECT_EQ(t->get_size(), 8);
    EXPECT_EQ(t->sizeChanges, 0);
    EXPECT_EQ(t->width, 200);
    t->destroy();
    for (const auto& font : fonts) platform::Font::registerFont(font);
}

TEST_F(PxUITextTest, TheMinimumHeightIsTheLeastTarget) {
    auto t = text("Hello", 8);
    t->minimumHeight = 30;
    // The asked height of 5 is below the minimum of 30, so 30 becomes the target and the text
    // grows instead of shrinking.
    t->resize(200, 5);
    EXPECT_GE(t->graphic->bitmap->height(), 30);
    EXPECT_EQ(t->width, 200);
    t->destroy();
}

TEST_F(PxUITextTest, ParamsAreStoredAsGiven) {
    auto t = text("Hello", 8);
    auto list = std::make_shared<lang::Array>(lang::Array{1});
    // Shared pointers are compared, so this asks for the very same array and not for an equal one.
    EXPECT_EQ(t->set_params(list), list);
    EXPECT_EQ(t->params, list);
    EXPECT_EQ(t->set_params(nullptr), nullptr);
    EXPECT_EQ(t->params, nullptr);
    t->destroy();
}
