#pragma once

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/text/Font.h"
#include "pxl/PxSprite.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/ui/PxButtonEvent.h"
#include "pxl/ui/PxTypedButton.h"
#include "tests/TestSupport.h"
#include "tests/pxl/input/InputTestEnv.h"

#include <memory>
#include <string>
#include <vector>

// Buttons in a running game (inputtest::InputTest: window scale 4, mouse
// and touch events through the platform's dispatch), with the built-in
// skin and the engine's default font. `over` and `off` move the mouse onto
// the button's area (20, 20, 80, 20) and away; `advance` runs one game step
// and then the button's update, as a state would.
class ButtonTest : public inputtest::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        PxG::bitmap->reset();
        library = lang::make<platform::AssetLibrary>();
        library->registerBuiltin(PxTypedButton::DEFAULT_SKIN, platform::AssetType::IMAGE);
        library->registerBuiltin(PxSprite::DEFAULT_GRAPHIC, platform::AssetType::IMAGE);
        platform::Assets::registerLibrary("default", library);
        platform::Font::clearRegistry();
        platform::Font::registerFont(testsupport::sourceDir() + "/pxl/embedded/fonts/pxl_small.ttf");
    }

    void TearDown() override {
        for (auto& b : _made) b->destroy();
        _made.clear();
        platform::Font::clearRegistry();
        platform::Assets::registerLibrary("default", nullptr);
        PxG::bitmap->reset();
        InputTest::TearDown();
    }

    // A button at (20, 20) whose four events are written into `events`.
    template <class B = PxTypedButton, class... A>
    std::shared_ptr<B> button(A&&... args) {
        auto b = lang::make<B>(20.0, 20.0, std::forward<A>(args)...);
        b->onUp->callback = [this] { events.push_back("up"); };
        b->onDown->callback = [this] { events.push_back("down"); };
        b->onOver->callback = [this] { events.push_back("over"); };
        b->onOut->callback = [this] { events.push_back("out"); };
        _made.push_back(b);
        return b;
    }

    void over(double gameX = 30, double gameY = 25) { moveTo(gameX * 4 + 1, gameY * 4 + 1); }
    void off() { moveTo(5, 5); }
    // A button event (press by default) where the pointer is.
    void press(const char* type = platform::MouseEvent::MOUSE_DOWN) { mouse(type, _x, _y); }
    void advance(const std::shared_ptr<PxTypedButton>& b) {
        step();
        b->update(1.0 / 60);
    }

    std::vector<std::string> events;
    std::shared_ptr<platform::AssetLibrary> library;

private:
    void moveTo(double x, double y) {
        _x = x;
        _y = y;
        mouse(platform::MouseEvent::MOUSE_MOVE, x, y);
    }

    double _x = 5, _y = 5;
    std::vector<std::shared_ptr<PxTypedButton>> _made;
};
