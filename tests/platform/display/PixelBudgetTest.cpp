// A pixel budget bounds what the bitmaps made in its scope add to those
// alive when it began, counted until they are disposed of or destroyed.

#include "platform/display/PixelBudget.h"

#include "platform/display/BitmapData.h"
#include "tests/TestSupport.h"
#include "tests/platform/display/AllocationPeak.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using platform::BitmapData;
using platform::PixelBudget;

namespace {

// The pointer owns the only reference, so a call whose result is dropped destroys its bitmap at
// the end of the statement and gives the pixels back at once.
std::shared_ptr<BitmapData> newBitmap(int width, int height) { return lang::make<BitmapData>(width, height, true, 0u); }

// The error a call raises, or "no error".
std::string errorOf(const std::function<void()>& call) {
    // Only the budget's own refusal becomes text; another kind of exception leaves this function
    // and fails the test.
    try {
        call();
    } catch (const PixelBudget::Exceeded& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(PixelBudget, BoundsThePixelsAddedWhileInScope) {
    auto before = newBitmap(50, 50);
    PixelBudget budget(100, "a test");
    EXPECT_EQ(budget.used(), 0) << "bitmaps alive before do not count";
    auto first = newBitmap(10, 5);
    auto second = newBitmap(5, 10);
    EXPECT_EQ(budget.used(), 100);
    // 100 pixels are already in use, so even a single one more is refused: 100 + 1 = 101.
    EXPECT_EQ(errorOf([] { newBitmap(1, 1); }),
              "the bitmaps of a test would hold 101 pixels, more than the 100 they may hold together");
    EXPECT_EQ(budget.used(), 100) << "a bitmap refused counts nothing";
    // A clone counts like a new bitmap: the copy of 10 x 5 would bring 100 to 150.
    EXPECT_EQ(errorOf([&] { first->clone(); }),
              "the bitmaps of a test would hold 150 pixels, more than the 100 they may hold together");
    // The pointer stays set, so the 50 pixels come back through the disposal and not through
    // destruction.
    first->dispose();
    EXPECT_EQ(budget.used(), 50);
    EXPECT_EQ(errorOf([] { newBitmap(5, 10); }), "no error") << "room again once disposed of";
    second.reset();
    EXPECT_EQ(budget.used(), 0) << "and once destroyed";
    before.reset();
    EXPECT_EQ(budget.used(), -2500) << "frees of bitmaps made before give room too";
    EXPECT_EQ(errorOf([] { newBitmap(0, 0); newBitmap(-5, 3); }), "no error");
}

TEST(PixelBudget, NestsAndEndsWithItsScope) {
    {
        PixelBudget outer(100, "the outer");
        auto a = newBitmap(8, 8);
        {
            PixelBudget inner(10, "the inner");
            // The outer would have room, 64 + 12 = 76 of 100, so it is the inner budget that
            // refuses.
            EXPECT_EQ(errorOf([] { newBitmap(4, 3); }),
                      "the bitmaps of the inner would hold 12 pixels, more than the 10 they may hold together");
            auto b = newBitmap(3, 3);
            EXPECT_EQ(outer.used(), 73) << "the outer sees what the inner allows";
        }
        // The 3 x 3 bitmap went with the inner block, leaving 64: 64 + 42 = 106 is refused, while
        // 64 + 36 = 100 below just fits.
        EXPECT_EQ(errorOf([] { newBitmap(7, 6); }),
                  "the bitmaps of the outer would hold 106 pixels, more than the 100 they may hold together");
        EXPECT_EQ(errorOf([] { newBitmap(6, 6); }), "no error") << "up to the bound";
    }
    EXPECT_EQ(errorOf([] { newBitmap(1000, 1000); }), "no error") << "no bound out of scope";
}

// A PNG the budget has no room for is refused from its header, before its
// pixels are decoded.
TEST(PixelBudget, RefusesAPngFromItsHeader) {
    auto source = newBitmap(64, 64);
    const auto png = source->encodePNG();
    // One less than 64 x 64 = 4096. The source was made before the budget and does not count
    // against it.
    PixelBudget budget(4095, "a test");
    allocationpeak::reset();
    EXPECT_EQ(errorOf([&] { BitmapData::fromPNG(png, "sixty-four.png"); }),
              "the bitmaps of a test would hold 4096 pixels, more than the 4095 they may hold together");
    EXPECT_LT(allocationpeak::growth(), std::size_t(4096));
    EXPECT_EQ(budget.used(), 0);
}
