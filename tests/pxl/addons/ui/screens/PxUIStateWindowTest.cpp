// A layout state with a cursor in the game's real window on the test
// command's X server (Xvfb): real X key events, sent through the X test
// extension (xdotool), move the cursor and click a button, and the button's
// event reaches the state.

#include "pxl/addons/ui/screens/PxUIState.h"

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/text/Font.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/input/keyboard/PxKeyboard.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "tests/TestSupport.h"
#include "tests/pxl/addons/ui/screens/ScreenTestEnv.h"
#include "tests/pxl/addons/ui/WidgetTestEnv.h"
#include "tests/pxl/input/InputTestEnv.h"
#include "tests/pxl/input/XWindowTest.h"

#include <functional>
#include <string>

namespace {

class PxUIStateWindowTest : public xwindowtest::XWindowTest {
protected:
    void SetUp() override {
        openWindow("quillbramble menu");
        if (!ready()) return;

        PxG::bitmap->reset();
        library = lang::make<platform::AssetLibrary>();
        for (const char* name : widgettest::BUILTIN_IMAGES)
            library->registerBuiltin(std::string("pxl/pxl-ui/img/") + name + ".png", platform::AssetType::IMAGE);
        for (const char* name : {"finger_small", "finger_big"})
            library->registerBuiltin(std::string("pxl/pxl-ui/img/") + name + ".png", platform::AssetType::IMAGE);
        library->registerBuiltin("pxl/images/ui/button.png", platform::AssetType::IMAGE);
        platform::AssetEntry menu;
        menu.id = "assets/xml/menu.xml";
        menu.path = testsupport::dataPath("ui/screens/menu.xml");
        menu.type = platform::AssetType::TEXT;
        library->addEntry(menu);
        platform::Assets::registerLibrary("default", library);
        platform::Font::clearRegistry();
        for (const char* file : {"pxl/embedded/fonts/pxl_small.ttf", "pxl/embedded/fonts/pxl_debug.ttf"})
            platform::Font::registerFont(testsupport::sourceDir() + "/" + file);

        game = inputtest::startGame(*stage);
        focusWindow();
        // The pointer away from every button, so that it selects none. A
        // synchronous move waits for the pointer to move: where an earlier
        // test left it in place there is nothing to wait for.
        auto at = xwindowtest::run("xdotool getmouselocation --shell");
        if (!at || at->find("X=950\nY=530\n") == std::string::npos) xdo("mousemove --sync 950 530");
    }

    void TearDown() override {
        if (!stage) return;
        if (game && game->_state) game->_state->destroy();
        inputtest::endGame(*stage, game);
        platform::Font::clearRegistry();
        platform::Assets::registerLibrary("default", nullptr);
        PxG::bitmap->reset();
    }

    // Holds the X key down until the game has seen it, for a few steps,
    // then lets it go.
    void press(const std::string& xKey, std::int32_t keyCode) {
        xdo("keydown " + xKey);
        EXPECT_TRUE(pump([&] { return PxG::keys->checkStatus(keyCode, 1); })) << xKey << " never arrived";
        EXPECT_TRUE(pumpFrames(3));
        xdo("keyup " + xKey);
        EXPECT_TRUE(pump([&] { return !PxG::keys->checkStatus(keyCode, 1); })) << xKey << " never came up";
        EXPECT_TRUE(pumpFrames(3));
    }

    std::shared_ptr<PxGame> game;
    std::shared_ptr<platform::AssetLibrary> library;
};

std::string selected(const PxUICursor& cursor) {
    if (cursor.location < 0 || cursor.location >= static_cast<int>(cursor._widgets->size())) return "-";
    return (*cursor._widgets)[static_cast<std::size_t>(cursor.location)]->name;
}

TEST_F(PxUIStateWindowTest, RealKeysMoveTheCursorAndClickAButton) {
    auto state = lang::make<screentest::TestState>();
    state->_xml_id = "menu";
    state->_makeCursor = true;
    game->_requestedState = state;
    ASSERT_TRUE(pump([&] { return game->_state == state; }));
    ASSERT_TRUE(state->cursor);
    state->cursor->setDefaultKeys(0x10010100);
    pumpFrames(5);
    ASSERT_EQ(selected(*state->cursor), "play");

    press("Down", 40);
    ASSERT_EQ(selected(*state->cursor), "options");

    auto clicked = [&] {
        for (const auto& e : state->events)
            if (e.name == "click_button" && e.params && !e.params->empty()) return (*e.params)[0].asString();
        return std::string();
    };
    press("Return", 13);
    ASSERT_TRUE(pump([&] { return !clicked().empty(); })) << "no click arrived";
    EXPECT_EQ(clicked(), "options");
}

}  // namespace

namespace {

// A real resize of the window (the X server's, as a window manager does)
// reaches the state and the popup open over it: both rebuild their layouts,
// the state once it updates again.
TEST_F(PxUIStateWindowTest, AWindowResizeRebuildsTheStateAndItsOpenPopup) {
    auto state = lang::make<screentest::TestState>();
    state->_xml_id = "menu";
    state->reload_ui_on_resize = true;
    game->_requestedState = state;
    ASSERT_TRUE(pump([&] { return game->_state == state; }));
    auto popup = lang::make<screentest::TestSubState>();
    popup->_xml_id = "menu";
    state->openSubState(popup);
    ASSERT_TRUE(pump([&] { return state->subState == popup && popup->_ui; }));
    ASSERT_TRUE(popup->reload_ui_on_resize) << "taken from the state";
    const auto stateLayout = state->_ui, popupLayout = popup->_ui;

    // The window goes back to its size whatever happens: later tests share it.
    struct OnExit {
        std::function<void()> run;
        ~OnExit() { run(); }
    } restore{[&] {
        xdo("windowsize " + windowId + " 960 540");
        pump([&] { return stage->stageWidth() == 960 && stage->stageHeight() == 540; });
    }};
    xdo("windowsize " + windowId + " 800 450");
    ASSERT_TRUE(pump([&] { return stage->stageWidth() == 800; })) << "the window never took the new size";
    ASSERT_TRUE(pump([&] { return popup->_ui != popupLayout; })) << "the popup rebuilt its layout";
    EXPECT_TRUE(popup->_ui->hasAsset("play"));
    EXPECT_FALSE(popupLayout->hasAsset("play")) << "the popup's old layout is destroyed";
    EXPECT_EQ(state->_ui, stateLayout) << "the state beneath does not update while the popup is open";
    state->closeSubState();
    EXPECT_TRUE(pump([&] { return state->_ui != stateLayout; })) << "the state rebuilds at its next update";
}

}  // namespace
