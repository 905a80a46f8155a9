// A layout state with a cursor in the game's real window on the test
// command's X server (Xvfb): real X key events, sent through the X test
// extension (xdotool), move the cursor and click a button, and the button's
// event reaches the state.

#include "pxl/addons/ui/PxUIState.h"

#include "platform/AssetType.h"
#include "platform/Assets.h"
#include "platform/Font.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/PxUICursor.h"
#include "pxl/input/keyboard/PxKeyboard.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "tests/TestSupport.h"
#include "tests/pxl/addons/ui/ScreenTestEnv.h"
#include "tests/pxl/addons/ui/WidgetTestEnv.h"
#include "tests/pxl/input/InputTestEnv.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

using testsupport::ScopedEnv;

// Runs the command through the shell, so builtins such as `command -v` work, and returns what it
// wrote to standard output. A command that succeeds without output gives an empty string; null
// means that it could not be started or ended with a nonzero status.
std::optional<std::string> run(const std::string& command) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

// The window, opened once for the process (SDL unloads its X libraries when
// the last window closes, which the leak checker would report).
struct SharedWindow {
    std::shared_ptr<platform::Application> app;
    std::string windowId;
};

SharedWindow* sharedWindow() {
    static SharedWindow* kept = nullptr;
    // Later calls get the same window, even if the search for its id failed the first time;
    // `windowId` is then still empty and SetUp reports it.
    if (kept) return kept;
    kept = new SharedWindow();
    // Both variables hold until the function returns, so they are in force while the application
    // and its window are created.
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    ScopedEnv surface("SDL_FRAMEBUFFER_ACCELERATION", "0");
    kept->app = lang::make<platform::Application>();
    platform::WindowAttributes attributes;
    // The process id keeps the title apart from that of another run on the same display, and the
    // anchored pattern below matches this title only.
    attributes.title = "quillbramble menu " + std::to_string(getpid());
    attributes.width = 960;
    attributes.height = 540;
    attributes.x = 0;
    attributes.y = 0;
    attributes.context.hardware = false;
    kept->app->createWindow(attributes);
    kept->app->frame();
    if (auto id = run("xdotool search --sync --name '^" + attributes.title + "$'"))
        kept->windowId = id->substr(0, id->find('\n'));
    return kept;
}

// Each test gets a fresh game, asset library and font registry, while the application and its
// window are shared and stay open after TearDown.
class PxUIStateWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both checks come before the window is asked for, so nothing is opened when there is no
        // display or no xdotool.
        if (!std::getenv("DISPLAY")) QB_SKIP_OR_FAIL_WITHOUT_GL("no X display (DISPLAY is not set)");
        if (!run("command -v xdotool")) QB_SKIP_OR_FAIL_WITHOUT_GL("xdotool is not installed");
        auto* shared = sharedWindow();
        app = shared->app;
        ASSERT_FALSE(shared->windowId.empty()) << "the window is not on the X server";
        // Set only once the window is known to be there; TearDown takes a null stage as the sign
        // that there is nothing to undo.
        stage = app->window->stage();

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
        // The X test extension sends keys to whichever window has the focus, so the window must
        // have it before a test presses anything.
        xdo("windowraise " + shared->windowId + " windowfocus --sync " + shared->windowId);
        // The pointer away from every button, so that it selects none.
        xdo("mousemove --sync 950 530");
    }

    void TearDown() override {
        // GoogleTest calls TearDown even after SetUp has skipped or failed.
        if (!stage) return;
        // The state goes first, while the game, fonts and asset library it was built with are
        // still there.
        if (game && game->_state) game->_state->destroy();
        inputtest::endGame(*stage, game);
        platform::Font::clearRegistry();
        platform::Assets::registerLibrary("default", nullptr);
        PxG::bitmap->reset();
    }

    // A failed assertion here ends only this helper. The caller goes on, but a failure during
    // SetUp keeps the test body from running.
    void xdo(const std::string& args) { ASSERT_TRUE(run("xdotool " + args).has_value()) << "xdotool " << args; }

    // Runs the application's loop in real time until `done` or `ms` pass.
    bool pump(const std::function<bool()>& done, int ms = 3000) {
        // The condition is tested after each application step, and once more when the time is up.
        // With a condition that is never true, the call simply runs the game for `ms`
        // milliseconds.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            app->step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // Holds the X key down until the game has seen it, for a few steps,
    // then lets it go.
    void press(const std::string& xKey, std::int32_t keyCode) {
        xdo("keydown " + xKey);
        // `xKey` is xdotool's name for the key and `keyCode` the game's code for it, so the two
        // must match, as "Down" and 40 do. This is an EXPECT so that a key that never arrived is
        // still released below and does not stay down on the X server.
        EXPECT_TRUE(pump([&] { return PxG::keys->checkStatus(keyCode, 1); })) << xKey << " never arrived";
        pump([] { return false; }, 60);
        xdo("keyup " + xKey);
        EXPECT_TRUE(pump([&] { return !PxG::keys->checkStatus(keyCode, 1); })) << xKey << " never came up";
        pump([] { return false; }, 60);
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<PxGame> game;
    std::shared_ptr<platform::AssetLibrary> library;
};

// The name of the widget under the cursor, or "-" when the location lies outside the list. The
// negative check must come before the cast to an unsigned index.
std::string selected(const PxUICursor& cursor) {
    if (cursor.location < 0 || cursor.location >= static_cast<int>(cursor._widgets->size())) return "-";
    return (*cursor._widgets)[static_cast<std::size_t>(cursor.location)]->name;
}

TEST_F(PxUIStateWindowTest, RealKeysMoveTheCursorAndClickAButton) {
    auto state = lang::make<screentest::TestState>();
    state->_xml_id = "menu";
    state->_makeCursor = true;
    // The game takes up the requested state during a later step, so the layout id and the cursor
    // flag are set beforehand.
    game->_requestedState = state;
    ASSERT_TRUE(pump([&] { return game->_state == state; }));
    ASSERT_TRUE(state->cursor);
    state->cursor->setDefaultKeys(0x10010100);
    pump([] { return false; }, 100);
    ASSERT_EQ(selected(*state->cursor), "play");

    press("Down", 40);
    ASSERT_EQ(selected(*state->cursor), "options");

    // Searches the recorded events anew at each call, so it can be polled: the first parameter of
    // the first click that has any, or an empty string while there is none.
    auto clicked = [&] {
        for (const auto& e : state->events)
            if (e.name == "click_button" && e.params && !e.params->empty()) return (*e.params)[0].asString();
        return std::string();
    };
    press("Return", 13);
    ASSERT_TRUE(pump([&] { return !clicked().empty(); })) << "no click arrived";
    // The cursor moved from "play" to "options" before Return was pressed, so the click must carry
    // the parameter of the second button.
    EXPECT_EQ(clicked(), "options");
}

}  // namespace
