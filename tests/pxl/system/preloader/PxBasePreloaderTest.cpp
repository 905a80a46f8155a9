/*
 * Follows a preloader screen through its life on a stage: create when it is added, one update per
 * frame with the fraction of its minimum time, then unload and destroy in the frame that reaches
 * 1. A fake clock and frames sent by hand drive it, so the fractions are exact. A subclass writes
 * its hooks to a journal that also takes the unload event, which shows their order. The remaining
 * tests cover createBitmap and the pixels of two built-in images.
 */
#include "pxl/system/preloader/PxBasePreloader.h"

#include "lang/ClassInfo.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/app/Clock.h"
#include "platform/events/Event.h"
#include "platform/events/ProgressEvent.h"
#include "platform/display/Stage.h"
#include "pxl/system/preloader/GraphicLogoCorners.h"
#include "pxl/system/preloader/GraphicLogoLight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes its hooks into a shared journal.
class JournalPreloader : public PxBasePreloader {
    LANG_CLASS(JournalPreloader, PxBasePreloader)
public:
    // The hooks write through this pointer unchecked, so it must be set before a screen goes on a
    // stage. It is static because the screens are made without a reference to the fixture.
    static inline std::vector<std::string>* journal = nullptr;
    void create() override { journal->push_back("create"); }
    void destroy() override { journal->push_back("destroy"); }
    void update(double percent) override { journal->push_back("update " + std::to_string(percent)); }

protected:
    // The time is in seconds while the clock counts milliseconds, so 2.0 lasts for 2000 ticks.
    void init(double minDisplayTime = 0) { Super::init(minDisplayTime); }
};

class PxBasePreloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::setSource([this] { return now; });
        JournalPreloader::journal = &journal;
    }
    // The clock source captures the fixture, so it must not stay set after the test.
    void TearDown() override { platform::Clock::setSource(nullptr); }

    // Puts the screen on the stage and follows its "unload".
    void show(const std::shared_ptr<JournalPreloader>& screen) {
        // The listener comes before addChild, so it is in place for the whole time on the stage.
        screen->addEventListener(platform::Event::UNLOAD,
                                 platform::EventListener([this](platform::Event&) { journal.push_back("unload"); }));
        stage->addChild(screen);
    }
    void frame(std::int32_t ms) {
        // The time moves first, so the frame already sees the new value.
        now += ms;
        stage->broadcastEnterFrame();
    }

    std::vector<std::string> journal;
    // Starts above zero, so a screen that took the clock value itself for the elapsed time would
    // give wrong fractions.
    std::int32_t now = 5000;
    std::shared_ptr<platform::Stage> stage = lang::make<platform::Stage>(960, 540);
};

}  // namespace

LANG_DEFINE_CLASS(JournalPreloader, "test.preloader.JournalPreloader", nullptr)

TEST_F(PxBasePreloaderTest, WithoutAMinimumTimeItHandsOverAtTheFirstFrame) {
    auto screen = lang::make<JournalPreloader>();
    EXPECT_TRUE(screen->_loaded) << "loaded from the moment it exists";
    EXPECT_EQ(screen->_percent, 1);
    // A value other than the expected one, to show that the screen sets the scale mode itself.
    stage->scaleMode = "showAll";
    show(screen);
    EXPECT_EQ(journal, std::vector<std::string>{"create"});
    EXPECT_EQ(stage->scaleMode, platform::Stage::SCALE_NO_SCALE);
    EXPECT_EQ(stage->align, platform::Stage::ALIGN_TOP_LEFT);
    frame(16);
    EXPECT_EQ(journal, (std::vector<std::string>{"create", "update 1.000000", "unload", "destroy"}));
    EXPECT_TRUE(screen->_destroyed);
    frame(16);
    EXPECT_EQ(journal.size(), 4u) << "nothing after the hand-over";
}

TEST_F(PxBasePreloaderTest, AMinimumTimeSetsTheFractionShown) {
    auto screen = lang::make<JournalPreloader>(2.0);
    show(screen);
    // The clock goes from 5000 to 6000, so 1000 of 2000 ms is 0.5. The next frame adds 500 for
    // 0.75.
    frame(1000);
    frame(500);
    // Progress and an early "complete" change nothing.
    screen->dispatchEvent(lang::make<platform::ProgressEvent>(platform::ProgressEvent::PROGRESS, false, false, 3, 100));
    // The last argument makes the event cancelable; without it preventDefault would have no
    // effect.
    auto complete = lang::make<platform::Event>(platform::Event::COMPLETE, false, true);
    screen->dispatchEvent(complete);
    EXPECT_TRUE(complete->isDefaultPrevented()) << "the screen keeps itself up";
    frame(400);
    // This frame reaches 2000 ms and brings the last update, unload and destroy together. The
    // frame after it adds nothing.
    frame(100);
    frame(16);
    EXPECT_EQ(journal, (std::vector<std::string>{"create", "update 0.500000", "update 0.750000", "update 0.950000",
                                                 "update 1.000000", "unload", "destroy"}));
}

TEST_F(PxBasePreloaderTest, CreateBitmapHandsOverAnUnparentedBitmapOfTheClass) {
    auto screen = lang::make<JournalPreloader>();
    // Shows that the callback ran, since the checks inside it would otherwise be skipped without a
    // failure.
    bool seen = false;
    auto bitmap = screen->createBitmap(GraphicLogoLight::staticClass(), [&](platform::Bitmap& b) {
        seen = true;
        EXPECT_EQ(b.parent(), nullptr);
        ASSERT_NE(b.bitmapData(), nullptr);
        EXPECT_EQ(b.bitmapData()->width(), 64) << "the image takes its own size";
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(bitmap->parent(), nullptr);
}

TEST(PreloaderImages, LightAndCornersAreAsDescribed) {
    auto light = lang::make<GraphicLogoLight>();
    ASSERT_EQ(light->width(), 64);
    ASSERT_EQ(light->height(), 64);
    EXPECT_EQ(light->getPixel32(32, 32), 0xFF006EA1u) << "opaque at the centre";
    // Pixels are ARGB, so shifting right by 24 bits leaves the alpha.
    EXPECT_EQ(light->getPixel32(0, 0) >> 24, 0u) << "clear at the edges";
    EXPECT_EQ(light->getPixel32(32, 0) >> 24, 0u);
    auto corners = lang::make<GraphicLogoCorners>();
    ASSERT_EQ(corners->width(), 64);
    EXPECT_EQ(corners->getPixel32(0, 0), 0xC8000000u) << "200 of 255 in a corner";
    EXPECT_EQ(corners->getPixel32(63, 63), 0xC8000000u);
    std::uint32_t edge = corners->getPixel32(32, 0) >> 24;
    EXPECT_GE(edge, 30u);
    EXPECT_LE(edge, 50u);
    EXPECT_EQ(corners->getPixel32(32, 32), 0u) << "clear inside";
}
