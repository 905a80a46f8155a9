#pragma once

#include "lang/Dynamic.h"
#include "lang/Object.h"
#include "lang/Std.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/text/Font.h"
#include "platform/events/MouseEvent.h"
#include "pxl/PxBasic.h"
#include "pxl/PxState.h"
#include "pxl/addons/ui/interfaces/IPxUIState.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "tests/TestSupport.h"
#include "tests/pxl/addons/ui/WidgetTestEnv.h"
#include "tests/pxl/input/InputTestEnv.h"

#include <memory>
#include <string>
#include <vector>

namespace widgettest {

// A layout screen that writes down the events it receives.
class RecordingState : public PxState, public IPxUIState {
    LANG_CLASS(RecordingState, PxState)
public:
    struct Event {
        std::string name;
        std::shared_ptr<lang::Object> sender;
        lang::Dynamic data;
        std::shared_ptr<lang::Array> params;
    };
    std::vector<Event> events;

    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override {
        events.push_back({name, sender, data, params});
    }
    lang::Dynamic getRequest(const std::string&, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                             const std::shared_ptr<lang::Array>&) override {
        return lang::Dynamic();
    }
    void forceFocus(bool, const std::shared_ptr<IPxUIWidget>&) override {}
    // "name:data" of every event, in order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.name + ":" + e.data.toString());
        return out;
    }
};

// Widgets in a running game (window scale 4, keys and mouse through the
// platform's dispatch, timers on the fake clock) with the engine's fonts
// and the toolkit's built-in images. The game's state is `screen`, a
// layout screen that records the events the widgets send.
class GameWidgetTest : public inputtest::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        PxG::bitmap->reset();
        library = lang::make<platform::AssetLibrary>();
        for (const char* name : BUILTIN_IMAGES)
            library->registerBuiltin(std::string("pxl/pxl-ui/img/") + name + ".png", platform::AssetType::IMAGE);
        platform::Assets::registerLibrary("default", library);
        platform::Font::clearRegistry();
        for (const char* file : {"pxl/embedded/fonts/pxl_small.ttf", "pxl/embedded/fonts/pxl_debug.ttf"})
            platform::Font::registerFont(testsupport::sourceDir() + "/" + file);
        // The first step switches to the game's first state (resetting the
        // inputs); the recording screen replaces it afterwards.
        for (int i = 0; i < 10 && (!game->_state || game->_state != game->_requestedState); ++i) step();
        screen = lang::make<RecordingState>();
        game->_state = screen;
        game->_requestedState = screen;
    }

    void TearDown() override {
        for (auto& m : _made) m->destroy();
        _made.clear();
        game->_state = nullptr;
        game->_requestedState = nullptr;
        screen = nullptr;
        platform::Font::clearRegistry();
        platform::Assets::registerLibrary("default", nullptr);
        PxG::bitmap->reset();
        InputTest::TearDown();
    }

    // Destroyed at the end of the test.
    template <class T>
    std::shared_ptr<T> keep(std::shared_ptr<T> made) {
        _made.push_back(made);
        return made;
    }

    // A key that types `c` (its key code is that of a letter key).
    void typeChar(std::int32_t c) { keyDown(65, c); }
    void type(const std::string& text) {
        for (char32_t c : lang::Std::toCodePoints(text)) typeChar(static_cast<std::int32_t>(c));
    }
    // A key that types nothing.
    void press(int keyCode) { keyDown(keyCode, 0); }

    // Moves the mouse to a game position and presses and releases the left
    // button there, one game step each; `widgets` are updated after each
    // step, as their state would.
    void clickAt(double gameX, double gameY, const std::vector<std::shared_ptr<PxBasic>>& widgets) {
        mouse(platform::MouseEvent::MOUSE_MOVE, gameX * 4 + 1, gameY * 4 + 1);
        mouse(platform::MouseEvent::MOUSE_DOWN, gameX * 4 + 1, gameY * 4 + 1);
        advance(widgets);
        mouse(platform::MouseEvent::MOUSE_UP, gameX * 4 + 1, gameY * 4 + 1);
        advance(widgets);
    }
    void advance(const std::vector<std::shared_ptr<PxBasic>>& widgets) {
        step();
        for (const auto& w : widgets) w->update(1.0 / 60);
    }

    std::shared_ptr<platform::AssetLibrary> library;
    std::shared_ptr<RecordingState> screen;

private:
    std::vector<std::shared_ptr<PxBasic>> _made;
};

}  // namespace widgettest
