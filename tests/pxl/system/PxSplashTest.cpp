/*
 * Runs the splash state inside a real game on a stage and checks its start, its timeline, its
 * sound, its placing and the hand-over to the next state. Time is the fixture's `now`, which only
 * frame() moves, so the splash advances just as far as a test asks. A test calls start() first,
 * which builds the game and records the time that runTo() counts from. PxSplash and PxG keep
 * values in statics, so the fixture resets them both before and after a test.
 */
#include "pxl/system/PxSplash.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/app/Clock.h"
#include "platform/events/Event.h"
#include "platform/display/Graphics.h"
#include "platform/storage/SharedObject.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/storage/Storage.h"
#include "platform/text/TextField.h"
#include "platform/audio/SoundMixer.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/input/keyboard/PxKeyboard.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/frontEnds/InputFrontEnd.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "tests/TestSupport.h"
#include "tests/pxl/EngineGlobals.h"

#include <gtest/gtest.h>

namespace {

// The game's first state, shown after the splash.
class AfterSplash : public PxState {
    LANG_CLASS(AfterSplash, PxState)
protected:
    void init() { Super::init(); }
};

class PxSplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Storage::setRoot(testsupport::tempDir("qb-splash"));
        platform::SharedObject::forgetAll();
        platform::Clock::setSource([this] { return now; });
        platform::SoundMixer::setOutput(platform::SoundMixer::Output::EMULATED);
        auto library = lang::make<platform::AssetLibrary>();
        library->name = "default";
        library->registerBuiltin("pxl/sounds/pxl.ogg", platform::AssetType::SOUND);
        platform::Assets::registerLibrary("default", library);
        PxG::inputs->list.clear();
        PxSplash::nextState = nullptr;
        PxSplash::muted = false;
    }
    void TearDown() override {
        PxSplash::nextState = nullptr;
        PxSplash::muted = false;
        PxG::fixedTimestep = true;
        PxG::autoPause = true;
        PxG::inputs->list.clear();
        if (game) {
            game->_state = nullptr;
            game->_requestedState = nullptr;
        }
        platform::Assets::registerLibrary("default", nullptr);
        platform::SoundMixer::setOutput(platform::SoundMixer::Output::AUTO);
        // The source set in SetUp captures this fixture, so it has to go before the fixture does.
        platform::Clock::setSource(nullptr);
        platform::SharedObject::forgetAll();
        platform::Storage::setRoot("");
    }

    // A game that does not skip the splash.
    void start() {
        game = lang::make<PxGame>(240, 135, &AfterSplash::staticClass(), 1.0, 60, 60, false);
        // Reads the same `now` as the platform clock, so the two cannot drift apart.
        game->getTimer = [this] { return now; };
        _created = now;
        stage->addChild(game);
        // The state is read after one frame; the cast leaves `splash` null if another kind of
        // state is running.
        frame(17);
        splash = std::dynamic_pointer_cast<PxSplash>(game->_state);
    }
    void frame(std::int32_t ms) {
        // Time moves first, so the mixer and the frame handlers both see the new moment.
        now += ms;
        platform::SoundMixer::update();
        stage->broadcastEnterFrame();
    }
    // Frames of 17 ms up to `seconds` after the splash was made.
    void runTo(double seconds) {
        while (now - _created < seconds * 1000) frame(17);
    }

    // Declared ahead of the stage and the game, so it is built before them and destroyed after
    // them.
    pxltest::EngineGlobals globals;
    std::shared_ptr<platform::Stage> stage = lang::make<platform::Stage>(960, 540);
    std::shared_ptr<PxGame> game;
    std::shared_ptr<PxSplash> splash;
    std::int32_t now = 1000;

private:
    // Set again by each start(), since one test starts two games while `now` keeps running.
    std::int32_t _created = 1000;
};

}  // namespace

LANG_DEFINE_CLASS(AfterSplash, "test.splash.AfterSplash", nullptr)

TEST_F(PxSplashTest, RunsFirstWhenTheGameDoesNotSkipIt) {
    start();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(PxSplash::nextState, &AfterSplash::staticClass());
    EXPECT_TRUE(game->_skipSplash) << "it runs at most once";
    // These three are off only while the splash runs; the test of its end expects them on again.
    EXPECT_FALSE(PxG::fixedTimestep);
    EXPECT_FALSE(PxG::autoPause);
    EXPECT_FALSE(PxG::keys->enabled);
    EXPECT_EQ(PxG::cameras->get_bgColor(), 0xFF000000u);
    EXPECT_EQ(splash->_sprite->parent(), stage) << "drawn on the stage, above the cameras";
    EXPECT_EQ(splash->_text->parent(), stage);
    EXPECT_EQ(splash->_text->text(), "pxl");
}

TEST_F(PxSplashTest, AssemblesTheLogoPieceByPieceAndNamesItInTheLatestColour) {
    start();
    // Times must rise, as the clock never goes back. The first two rows bracket the first piece,
    // and the last repeats the fifth piece's values because nothing is added during the fade.
    struct Step {
        double at;
        int parts;
        std::uint32_t color;
    } steps[] = {{0.03, 0, 0xFFFFFF}, {0.05, 1, 0x00B922}, {0.19, 2, 0xFFC132}, {0.34, 3, 0xF5274E},
                 {0.5, 4, 0x3641FF},  {0.64, 5, 0x04CDFB}, {2.0, 5, 0x04CDFB}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        // Stops on the first 17 ms frame at or past the target: 0.05 s ends at 51 ms, the third
        // frame counting the one in start().
        runTo(s.at);
        EXPECT_EQ(splash->_curPart, s.parts);
        EXPECT_EQ(splash->_text->defaultTextFormat().color, s.color);
        // A piece begins one fill, so clearing the drawing between pieces would make this count
        // fall short.
        int fills = 0;
        for (const auto& cmd : splash->_gfx->commands())
            fills += std::holds_alternative<platform::Graphics::BeginFill>(cmd) ? 1 : 0;
        EXPECT_EQ(fills, s.parts) << "pieces accumulate";
    }
    EXPECT_LT(splash->_sprite->alpha(), 1) << "fading";
    EXPECT_GT(splash->_sprite->alpha(), 0);
    EXPECT_EQ(splash->_sprite->alpha(), splash->_text->alpha());
}

TEST_F(PxSplashTest, EndsByRestoringTheGameAndSwitchingToTheNextState) {
    start();
    stage->dispatchEvent(lang::make<platform::Event>(platform::Event::DEACTIVATE));
    runTo(1.0);
    EXPECT_EQ(splash->_curPart, 5) << "losing the focus does not pause the splash";
    PxG::cameras->set_bgColor(0xFF000000);
    // A colour unlike the black set above, so that the check after the switch can tell a restored
    // background from one left alone.
    splash->_cachedBgColor = 0xFF336699;
    stage->dispatchEvent(lang::make<platform::Event>(platform::Event::ACTIVATE));
    // The two targets bracket the switch: the splash still runs at 3604 ms and is gone by 3757 ms.
    runTo(3.6);
    EXPECT_EQ(game->_state, splash);
    runTo(3.75);
    EXPECT_NE(std::dynamic_pointer_cast<AfterSplash>(game->_state), nullptr);
    EXPECT_TRUE(PxG::fixedTimestep);
    EXPECT_TRUE(PxG::autoPause);
    EXPECT_TRUE(PxG::keys->enabled);
    EXPECT_EQ(PxG::cameras->get_bgColor(), splash->_cachedBgColor);
    EXPECT_EQ(stage->getChildIndex(game), stage->numChildren() - 1) << "the logo and the name have left the stage";
    EXPECT_EQ(stage->numChildren(), 1);
}

TEST_F(PxSplashTest, PlaysItsJingleUnlessMuted) {
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted);
        // The previous pass left its class in this static.
        PxSplash::nextState = nullptr;
        PxSplash::muted = muted;
        start();
        int playing = 0;
        for (const auto& member : *PxG::sound->list->members)
            if (auto sound = std::dynamic_pointer_cast<PxSound>(member); sound && sound->get_playing()) ++playing;
        EXPECT_EQ(playing, muted ? 0 : 1);
        runTo(0.7);
        EXPECT_EQ(splash->_curPart, 5) << "the pieces come either way";
        // Leaves the stage without the old game before the next pass adds its own.
        stage->removeChild(game);
        PxG::inputs->list.clear();
    }
}

TEST_F(PxSplashTest, AResizePlacesTheLogoAndTheNameAtTheGamesScale) {
    start();
    stage->setSize(1920, 1080);
    stage->dispatchEvent(lang::make<platform::Event>(platform::Event::RESIZE));
    // The cameras carry the window scale; the game sprite keeps its own.
    double scale = game->scaleY();
    // Half of the new 1920 x 1080 stage is 960 and 540. At a scale of 1 the logo would sit at y
    // 520 and the name at 600.
    EXPECT_EQ(splash->_sprite->x(), 960);
    EXPECT_EQ(splash->_sprite->y(), 540 - 20 * scale);
    EXPECT_EQ(splash->_sprite->scaleX(), scale);
    EXPECT_EQ(splash->_text->scaleY(), scale);
    // Divided by the scale because the field is itself scaled: on screen the box spans the full
    // 1920.
    EXPECT_EQ(splash->_text->boxWidth(), 1920 / scale);
    EXPECT_EQ(splash->_text->y(), splash->_sprite->y() + 80 * scale);
}
