// The game's two screen bases: each makes its hover sound, in the sound
// effects' group and ready to play again, before its layout is built, and
// lets it go with the screen.

#include "source/states/DorivodozoState.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "pxl/PxG.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/system/sound/PxSoundGroup.h"
#include "source/states/DorivodozoPopup.h"
#include "tests/TestSupport.h"
#include "tests/pxl/input/InputTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace gamescreens {

// Each screen notes whether its hover sound existed when its layout
// reported its load.
class MenuScreen : public DorivodozoState {
    LANG_CLASS(MenuScreen, DorivodozoState)
public:
    bool soundBeforeLayout = false;
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                  const std::shared_ptr<lang::Array>&) override {
        // The flag changes only when this event arrives, so it stays false both when the sound
        // comes after the layout and when the layout never reports its load. A true value
        // therefore proves both the load and the order.
        if (name == "finish_load") soundBeforeLayout = hover_sound != nullptr;
    }
protected:
    void init() {
        Super::init();
        // Set after the base's init so that nothing done there can replace it. The name stands for
        // the asset "assets/xml/plain_menu.xml", which the fixture registers under exactly that
        // id.
        _xml_id = "plain_menu";
    }
};

class MenuPopup : public DorivodozoPopup {
    LANG_CLASS(MenuPopup, DorivodozoPopup)
public:
    bool soundBeforeLayout = false;
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                  const std::shared_ptr<lang::Array>&) override {
        if (name == "finish_load") soundBeforeLayout = hover_sound != nullptr;
    }
protected:
    void init() {
        Super::init();
        _xml_id = "plain_menu";
    }
};

}  // namespace gamescreens

LANG_DEFINE_CLASS(gamescreens::MenuScreen, "test.game.MenuScreen", nullptr)
LANG_DEFINE_CLASS(gamescreens::MenuPopup, "test.game.MenuPopup", nullptr)

namespace {

// Runs each test against a default asset library of just two entries, the hover sound and one
// plain layout. Screens are put on show by setting the game's requested state and stepping once.
class GameScreenBasesTest : public inputtest::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        library = lang::make<platform::AssetLibrary>();
        platform::AssetEntry hover;
        // The id is the base class's own constant, so the lookup follows it if the constant
        // changes; the path leads to the game's real sound file, while the layout below is test
        // data.
        hover.id = DorivodozoState::HOVER_SOUND;
        hover.path = testsupport::sourceDir() + "/assets/sounds/hover.wav";
        hover.type = platform::AssetType::SOUND;
        library->addEntry(hover);
        platform::AssetEntry layout;
        layout.id = "assets/xml/plain_menu.xml";
        layout.path = testsupport::dataPath("game/plain_menu.xml");
        layout.type = platform::AssetType::TEXT;
        library->addEntry(layout);
        platform::Assets::registerLibrary("default", library);
        // Steps until the starting state is the one requested, so no earlier switch is still
        // pending when a test requests its own screen. It gives up after 10 steps.
        for (int i = 0; i < 10 && (!game->_state || game->_state != game->_requestedState); ++i) step();
    }
    void TearDown() override {
        // The screen is destroyed while the library and the base fixture are still in place. The
        // state is null here when a test has already destroyed its screen itself.
        if (game->_state) game->_state->destroy();
        game->_state = nullptr;
        game->_requestedState = nullptr;
        platform::Assets::registerLibrary("default", nullptr);
        InputTest::TearDown();
    }
    static bool inEffectsGroup(const std::shared_ptr<PxSound>& sound) {
        const auto& sounds = PxG::sound->defaultSoundGroup->sounds;
        // Compares pointers, so it finds this very sound and not another one made from the same
        // asset.
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }
    std::shared_ptr<platform::AssetLibrary> library;
};

TEST_F(GameScreenBasesTest, BothBasesLoadTheHoverSoundBeforeTheirLayout) {
    auto screen = lang::make<gamescreens::MenuScreen>();
    game->_requestedState = screen;
    step();
    ASSERT_EQ(game->_state, screen);
    EXPECT_TRUE(screen->soundBeforeLayout);
    // A pointer of its own, because destroying the screen empties the member and the group must
    // still be searched for this sound afterwards.
    auto sound = screen->hover_sound;
    ASSERT_TRUE(sound);
    EXPECT_TRUE(inEffectsGroup(sound));
    EXPECT_TRUE(sound->_sound) << "the hover asset is loaded";
    EXPECT_FALSE(sound->looped);
    EXPECT_FALSE(sound->autoDestroy);

    auto popup = lang::make<gamescreens::MenuPopup>();
    screen->openSubState(popup);
    step();
    ASSERT_EQ(screen->subState, popup);
    EXPECT_TRUE(popup->soundBeforeLayout);
    ASSERT_TRUE(popup->hover_sound);
    EXPECT_NE(popup->hover_sound, sound) << "each screen has its own";
    EXPECT_TRUE(inEffectsGroup(popup->hover_sound));

    auto popupSound = popup->hover_sound;
    // The close is only requested here; the next step carries it out.
    screen->closeSubState();
    step();
    EXPECT_FALSE(inEffectsGroup(popupSound)) << "the popup's sound went with it";
    screen->destroy();
    EXPECT_FALSE(screen->hover_sound);
    EXPECT_FALSE(inEffectsGroup(sound));
    // Keeps TearDown from destroying the same screen a second time.
    game->_state = nullptr;
}

TEST_F(GameScreenBasesTest, AMissingHoverSoundLeavesASilentSound) {
    // An empty library takes the place of the fixture's, so the layout is missing as well; that is
    // why the load flag is not checked here.
    platform::Assets::registerLibrary("default", lang::make<platform::AssetLibrary>());
    auto screen = lang::make<gamescreens::MenuScreen>();
    game->_requestedState = screen;
    step();
    ASSERT_TRUE(screen->hover_sound);
    EXPECT_FALSE(screen->hover_sound->_sound);
    // Nothing is expected of the result: the test passes if playing a sound without data, and the
    // step after it, raise no error.
    screen->hover_sound->play();
    step();
}

}  // namespace
