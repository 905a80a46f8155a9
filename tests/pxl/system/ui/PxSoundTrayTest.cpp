/*
 * Drives the sound tray by hand on a 960 x 540 stage and checks its layout, timing, beep and saved
 * settings. The tests set the volume or mute on PxG::sound, call show(), and pass milliseconds to
 * update(), so the timing needs no real clock. A shown tray holds for a second, slides up past the
 * top edge, goes inactive and leaves its settings in PxG::save. The fixture swaps global state
 * such as PxG::save and PxG::height for a test and puts it back afterwards.
 */
#include "pxl/system/ui/PxSoundTray.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/storage/SharedObject.h"
#include "platform/display/Stage.h"
#include "platform/storage/Storage.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/util/PxSave.h"
#include "tests/pxl/system/sound/SoundTestEnv.h"
#include "tests/pxl/system/ui/OverlayTestSupport.h"

#include <filesystem>
#include <vector>

static_assert(!std::is_copy_constructible_v<PxSoundTray>);

namespace {

class PxSoundTrayTest : public soundtest::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        root = testsupport::tempDir("qb-tray");
        // Root, application and the name given to bind() together make the path of the save file,
        // so they are set before bind(). The slide test looks for the result at
        // root/q3lun/quillbramble/pxl.sol.
        platform::Storage::setRoot(root);
        platform::Storage::setApplication("q3lun", "quillbramble");
        platform::SharedObject::forgetAll();
        _savedSave = PxG::save;
        PxG::save = lang::make<PxSave>();
        ASSERT_TRUE(PxG::save->bind("pxl"));
        _savedHeight = PxG::height;
        // The slide speed depends on this height: 2 * 135 = 270 pixels a second, or 27 pixels in a
        // 100 ms update.
        PxG::height = 135;
        stage->addChild(tray);
        tray->screenCenter();
    }
    void TearDown() override {
        PxG::height = _savedHeight;
        PxG::save = _savedSave;
        platform::SharedObject::forgetAll();
        platform::Storage::setRoot("");
        SoundTest::TearDown();
    }

    std::vector<double> barAlphas() const {
        std::vector<double> alphas;
        for (const auto& bar : tray->_bars) alphas.push_back(bar->alpha());
        return alphas;
    }

    // Updates the tray in frames of `ms` until it is inactive (at most `frames`).
    int runOut(double ms, int frames = 1000) {
        // The cap keeps a tray that never goes inactive from hanging the test; callers still have
        // to check active after the loop.
        int n = 0;
        while (tray->active && n < frames) {
            tray->update(ms);
            ++n;
        }
        return n;
    }

    std::string root;
    std::shared_ptr<platform::Stage> stage = lang::make<platform::Stage>(960, 540);
    // Made with the fixture object, so before SetUp replaces PxG::save and PxG::height. Tests get
    // a new tray each, as gtest builds a new fixture for every test.
    std::shared_ptr<PxSoundTray> tray = lang::make<PxSoundTray>();

private:
    std::shared_ptr<PxSave> _savedSave;
    std::int32_t _savedHeight = 0;
};

}  // namespace

TEST_F(PxSoundTrayTest, StartsHiddenAboveTheTopEdge) {
    EXPECT_FALSE(tray->visible());
    EXPECT_FALSE(tray->active);
    EXPECT_EQ(tray->scaleX(), 2);
    EXPECT_EQ(tray->scaleY(), 2);
    EXPECT_GT(tray->height(), 0);
    // Its bottom edge touches the top of the stage, so even a visible tray would show nothing
    // here.
    EXPECT_EQ(tray->y(), -tray->height());
    EXPECT_EQ(tray->x(), (960 - 160) / 2);
    ASSERT_EQ(tray->_bars.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const auto& bar = tray->_bars[static_cast<std::size_t>(i)];
        EXPECT_EQ(bar->x(), 10 + 6 * i);
        EXPECT_EQ(bar->y(), 14 - i);
        EXPECT_EQ(bar->bitmapData()->width(), 4);
        // Bar i is i + 1 units high and starts at 14 - i: the last one starts at 5, is 10 high and
        // ends at 15 like the first.
        EXPECT_EQ(bar->bitmapData()->height(), i + 1);
        EXPECT_EQ(bar->y() + bar->bitmapData()->height(), 15) << "every bar ends on one line";
    }
    auto background = std::dynamic_pointer_cast<platform::Bitmap>(tray->getChildAt(0));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->bitmapData()->getPixel32(40, 15), 0x7F000000u);
}

TEST_F(PxSoundTrayTest, LightsTheBarsOfTheVolume) {
    struct Case {
        const char* label;
        double volume;
        bool muted;
        int lit;
    } cases[] = {
        {"full", 1.0, false, 10}, {"0.7", 0.7, false, 7},  {"0.05 rounds up", 0.05, false, 1},
        {"0.04", 0.04, false, 0}, {"muted", 1.0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PxG::sound->set_volume(c.volume);
        PxG::sound->muted = c.muted;
        tray->show();
        std::vector<double> expected(10, 0.5);
        for (int i = 0; i < c.lit; ++i) expected[static_cast<std::size_t>(i)] = 1;
        EXPECT_EQ(barAlphas(), expected);
    }
}

TEST_F(PxSoundTrayTest, HoldsASecondThenSlidesOutAndSavesTheVolume) {
    PxG::sound->set_volume(0.6);
    PxG::sound->muted = true;
    tray->show();
    EXPECT_TRUE(tray->visible());
    EXPECT_TRUE(tray->active);
    EXPECT_EQ(tray->y(), 0);
    EXPECT_EQ(tray->_timer, 1);
    // 600 and 400 ms together use up the one second in _timer, in two steps to show that the hold
    // adds up over calls.
    tray->update(600);
    tray->update(400);
    EXPECT_EQ(tray->y(), 0) << "the call that ends the hold does not move the tray";
    tray->update(100);
    EXPECT_DOUBLE_EQ(tray->y(), -27) << "twice the game height per second";
    EXPECT_TRUE(PxG::save->data.field("volume").isNull()) << "nothing is saved before the tray has gone";

    // From -27 the tray moves 27 pixels a call, to -54, -81 and -108. It passes its height of 92
    // without landing on it, which is why y is compared with LE below.
    runOut(100);
    EXPECT_FALSE(tray->active);
    EXPECT_FALSE(tray->visible());
    EXPECT_LE(tray->y(), -tray->height());
    // The volume is saved as set, not as heard: muting leaves 0.6 in place and goes into a field
    // of its own.
    EXPECT_EQ(PxG::save->data.field("volume").asFloat(), 0.6);
    EXPECT_EQ(PxG::save->data.field("mute").asBool(), true);
    EXPECT_TRUE(std::filesystem::exists(root + "/q3lun/quillbramble/pxl.sol")) << "flushed to disk";
}

TEST_F(PxSoundTrayTest, ShowingAgainWhileSlidingHoldsAnotherSecond) {
    tray->show();
    tray->update(1000);
    tray->update(1);
    tray->update(100);
    ASSERT_LT(tray->y(), 0);
    tray->show();
    EXPECT_EQ(tray->y(), 0);
    EXPECT_EQ(tray->_timer, 1);
    // One millisecond short of the new hold, so any time left over from the first show would make
    // the tray move here.
    tray->update(999);
    EXPECT_EQ(tray->y(), 0);
}

// Every show beeps through the front end's list; a beep that has played
// must leave its sound free, or the list grows with every key press.
TEST_F(PxSoundTrayTest, EachBeepFreesItsSoundWhenItHasPlayed) {
    for (int press = 0; press < 50; ++press) {
        tray->show();
        advance(200);
        PxG::sound->update(0.2);
    }
    // Fifty shows with one list member mean that each beep reused the sound the one before had
    // freed; exists being false marks it as free.
    EXPECT_EQ(PxG::sound->list->members->size(), 1u);
    auto beep = std::dynamic_pointer_cast<PxSound>(PxG::sound->list->members->front());
    EXPECT_FALSE(beep->exists);

    tray->show();
    EXPECT_TRUE(beep->get_playing());
    EXPECT_EQ(beep->get_group(), PxG::sound->defaultSoundGroup);
    // The beep from the show above is still playing, so another beep could not reuse it and would
    // add a second member.
    tray->show(true);
    EXPECT_EQ(PxG::sound->list->members->size(), 1u) << "a silent show plays nothing";
}

TEST_F(PxSoundTrayTest, ShowsTheLabelUnderTheBars) {
    auto label = std::dynamic_pointer_cast<platform::TextField>(tray->getChildAt(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "VOLUME");
    EXPECT_EQ(label->boxWidth(), 80);
    EXPECT_EQ(label->boxHeight(), 30);
    EXPECT_EQ(label->y(), 16);
    EXPECT_TRUE(label->multiline());
    EXPECT_TRUE(label->wordWrap());
    EXPECT_FALSE(label->selectable());
    auto format = label->defaultTextFormat();
    EXPECT_EQ(format.font, "Pxl Small");
    EXPECT_EQ(format.size, 10);
    EXPECT_EQ(format.color, 0xFFFFFFu);
    EXPECT_EQ(format.align, platform::TextFormatAlign::CENTER);
    // The label starts at 16 and its box is 30 high, giving 46 units, doubled by the tray's scale
    // of 2.
    EXPECT_EQ(tray->height(), 92) << "the label's box reaches down to 46 tray units";
}

TEST_F(PxSoundTrayTest, LooksAsCommitted) {
    platform::Font::registerFont(testsupport::sourceDir() + "/pxl/embedded/fonts/pxl_small.ttf");
    // The fixture's tray was built before the font was registered, so the picture is taken from a
    // new one.
    auto shown = lang::make<PxSoundTray>();
    PxG::sound->set_volume(0.7);
    shown->show(true);
    shown->setX(0);
    auto picture = overlaytest::picture(*shown, 160, 92, 0xFF406080);
    overlaytest::expectGolden(*picture, "sound_tray");
    // Independent of the reference: at volume 0.7, along the row every bar
    // reaches, seven bars in white and then three dimmed ones.
    std::vector<std::uint32_t> bars;
    std::uint32_t last = 0;
    for (int x = 0; x < 160; ++x) {
        // Row 28 is tray unit 14 at scale 2, where the one-unit first bar lies and which the
        // taller bars also cross.
        const std::uint32_t p = picture->getPixel32(x, 28);
        // The dimmed colour follows from the layers: red 0x40 under the half-black background
        // becomes 32, and white at alpha 0.5 over that gives about 144, or 0x90. Comparing with
        // last counts a bar once although it is 8 pixels wide; the gap between bars resets it.
        if ((p == 0xFFFFFFFFu || p == 0xFF9098A0u) && p != last) bars.push_back(p);
        last = p;
    }
    const std::vector<std::uint32_t> expected = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                                 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF9098A0u, 0xFF9098A0u, 0xFF9098A0u};
    EXPECT_EQ(bars, expected);
    platform::Font::clearRegistry();
}
