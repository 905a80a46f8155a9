/*
 * Checks how the default preloader lays out its display, what it shows for a given fraction and
 * how it cleans up. Adding the screen to a stage builds the display inside one buffer, which is
 * laid out at half the stage's size and scaled up by two. Most tests then call update directly
 * with a fraction, so they need neither clock nor frames; the last one lets a real frame end the
 * screen.
 */
#include "pxl/system/preloader/PxPreloader.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/app/Clock.h"
#include "platform/events/Event.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "pxl/PxG.h"
#include "pxl/system/PxVersion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class PxPreloaderTest : public ::testing::Test {
protected:
    // Each call makes a new stage and drops the last one. The display is complete on return, so
    // callers can read its children at once.
    std::shared_ptr<PxPreloader> showOn(int width, int height) {
        stage = lang::make<platform::Stage>(width, height);
        auto screen = lang::make<PxPreloader>();
        stage->addChild(screen);
        return screen;
    }

    std::shared_ptr<platform::Stage> stage;
};

}  // namespace

TEST_F(PxPreloaderTest, DrawsAtHalfTheStagesSize) {
    // An odd size is rounded down: 961 / 2 and 541 / 2 give 480 and 270, the same layout as for
    // 960 by 540.
    for (auto [w, h] : {std::pair{960, 540}, std::pair{961, 541}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto screen = showOn(w, h);
        EXPECT_EQ(screen->_width, 480);
        EXPECT_EQ(screen->_height, 270);
        EXPECT_EQ(screen->_buffer->scaleX(), 2);
        ASSERT_EQ(screen->_buffer->numChildren(), 8);
        auto light = std::dynamic_pointer_cast<platform::Bitmap>(screen->_buffer->getChildAt(1));
        ASSERT_NE(light, nullptr);
        EXPECT_DOUBLE_EQ(light->width(), 270);
        // The light is a square as high as the buffer and centred across it: (480 - 270) / 2 =
        // 105.
        EXPECT_DOUBLE_EQ(light->x(), 105);
        EXPECT_TRUE(light->smoothing);
        EXPECT_EQ(screen->_buffer->getChildAt(2), screen->_bmpBar);
        EXPECT_EQ(screen->_bmpBar->x(), 4);
        EXPECT_EQ(screen->_bmpBar->y(), 259);
        EXPECT_EQ(screen->_text->x(), 2);
        EXPECT_EQ(screen->_text->y(), 248);
        EXPECT_DOUBLE_EQ(screen->_logo->scaleX(), 1.35) << "the logo is half the height";
        EXPECT_DOUBLE_EQ(screen->_logo->x(), (480 - 135) / 2.0);
        EXPECT_DOUBLE_EQ(screen->_logo->y(), (270 - 135) / 2.0);
        EXPECT_EQ(screen->_logoGlow->blendMode(), platform::BlendMode::SCREEN);
        auto corners = std::dynamic_pointer_cast<platform::Bitmap>(screen->_buffer->getChildAt(6));
        ASSERT_NE(corners, nullptr);
        EXPECT_DOUBLE_EQ(corners->width(), 480);
        auto scanlines = std::dynamic_pointer_cast<platform::Bitmap>(screen->_buffer->getChildAt(7));
        ASSERT_NE(scanlines, nullptr);
        EXPECT_EQ(scanlines->blendMode(), platform::BlendMode::OVERLAY);
        EXPECT_EQ(scanlines->alpha(), 0.25);
        // The scanlines alternate between a black row and a white one.
        EXPECT_EQ(scanlines->bitmapData()->getPixel32(0, 0), 0xFF000000u);
        EXPECT_EQ(scanlines->bitmapData()->getPixel32(0, 1), 0xFFFFFFFFu);
    }
}

TEST_F(PxPreloaderTest, ShowsTheVersionAndTheTruncatedPercentage) {
    auto screen = showOn(960, 540);
    std::string version = PxG::VERSION->toString();
    struct Case {
        double p;
        const char* percent;
        double bar;
    } cases[] = {{0.999, "99%", 0.999 * 472}, {1, "100%", 472}, {0.5, "50%", 236}, {0, "0%", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        screen->update(c.p);
        // The percentage is cut off, not rounded: 0.999 shows 99%, and 100% appears only at 1.
        EXPECT_EQ(screen->_text->text(), version + " " + c.percent);
        // The bar's scale is its width in buffer pixels. The full width is 480 less 4 at each
        // side, 472, so 0.5 gives 236.
        EXPECT_DOUBLE_EQ(screen->_bmpBar->scaleX(), c.bar);
    }
}

TEST_F(PxPreloaderTest, TheLogosAndTheScreenFadeByTheFraction) {
    auto screen = showOn(960, 540);
    // At 0.5 the glow is 0.05 past 0.45, over a span of 0.45, which gives about 0.11. The whole
    // buffer fades over the last tenth, so 0.95 leaves (1 - 0.95) / 0.1 = 0.5.
    struct Case {
        double p;
        double glow, logo, buffer;  // NAN: not checked (random or unchanged)
    } cases[] = {
        {0.05, 0, 0, 1},       {0.17, 0, 0, 1},    {0.5, 0.05 / 0.45, 1, 1}, {0.3, 0, 1, 1},
        {0.75, 0, 1, 1},       {0.85, 0.5, 0, 1},  {0.9, 0.5, 0, 1},         {0.95, 0.5, 0, 0.5},
    };
    // The cases share one screen, so a value that an update does not touch carries over from the
    // case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        screen->update(c.p);
        EXPECT_NEAR(screen->_logoGlow->alpha(), c.glow, 1e-9);
        EXPECT_NEAR(screen->_logo->alpha(), c.logo, 1e-9);
        EXPECT_NEAR(screen->_buffer->alpha(), c.buffer, 1e-9);
    }
    screen->update(1);
    EXPECT_NEAR(screen->_buffer->alpha(), 0, 1e-9) << "nothing shows at 100 %";
    // The alpha is random at these fractions, for the glow at 0.12 and for the logo at 0.22, so
    // only its range can be checked.
    for (double p : {0.12, 0.22}) {
        screen->update(p);
        double flickering = p < 0.15 ? screen->_logoGlow->alpha() : screen->_logo->alpha();
        EXPECT_GE(flickering, 0);
        EXPECT_LT(flickering, 1);
    }
}

TEST_F(PxPreloaderTest, HandsOverAtItsFirstFrameAndTakesItsDisplayDown) {
    auto screen = showOn(960, 540);
    int unloads = 0;
    screen->addEventListener(platform::Event::UNLOAD, platform::EventListener([&](platform::Event&) { ++unloads; }));
    // No minimum time was given, so the first frame already ends the screen.
    stage->broadcastEnterFrame();
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(screen->_buffer, nullptr);
    EXPECT_EQ(screen->_text, nullptr);
    EXPECT_EQ(screen->numChildren(), 0);
    // The screen has let go of its display by now, and another frame must neither touch it nor
    // send a second unload.
    stage->broadcastEnterFrame();
    EXPECT_EQ(unloads, 1);
}
