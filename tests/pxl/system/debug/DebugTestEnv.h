#pragma once

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/storage/SharedObject.h"
#include "platform/storage/Storage.h"
#include "platform/text/Font.h"
#include "pxl/PxG.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/system/debug/Tooltip.h"
#include "pxl/system/debug/Window.h"
#include "pxl/system/frontEnds/DebuggerFrontEnd.h"
#include "pxl/util/PxSave.h"
#include "tests/TestSupport.h"
#include "tests/pxl/EngineGlobals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace debugtest {

// What the debugger's components run on: an application with a 640 x 360
// window (dummy video) whose stage is the current one, the engine's
// debugger font, the engine save "pxl" bound in a fresh storage folder, a
// mouse of its own as PxG.mouse, no window numbers taken yet and the
// tooltips' container on the stage. Events go in through the application's
// dispatch functions, the path of the window's own events.
class DebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = lang::make<platform::Application>();
        platform::WindowAttributes attributes;
        attributes.width = 640;
        attributes.height = 360;
        app->createWindow(attributes);
        stage = app->window->stage();
        platform::Font::registerFont(testsupport::sourceDir() + "/pxl/embedded/fonts/pxl_debug.ttf");
        root = testsupport::tempDir("qb-debug");
        platform::Storage::setRoot(root);
        platform::Storage::setApplication("q3lun", "quillbramble");
        platform::SharedObject::forgetAll();
        _savedSave = PxG::save;
        PxG::save = lang::make<PxSave>();
        ASSERT_TRUE(PxG::save->bind("pxl"));
        _savedMouse = PxG::mouse;
        PxG::mouse = lang::make<PxMouse>(lang::make<platform::Sprite>());
        _savedDebuggerVisible = PxG::debugger->visible;
        Window::WINDOW_AMOUNT = 0;
        tooltips = lang::make<platform::Sprite>();
        stage->addChild(tooltips);
        Tooltip::_container = tooltips;
    }

    void TearDown() override {
        for (const auto& tooltip : std::vector(Tooltip::_tooltips)) Tooltip::remove(tooltip);
        Tooltip::_tooltips.clear();
        Tooltip::_container = nullptr;
        Window::WINDOW_AMOUNT = 0;
        PxG::debugger->visible = _savedDebuggerVisible;
        if (PxG::mouse) PxG::mouse->destroy();
        PxG::mouse = _savedMouse;
        PxG::save = _savedSave;
        platform::SharedObject::forgetAll();
        platform::Storage::setRoot("");
        platform::Font::clearRegistry();
    }

    // One frame: "enterFrame" to everything on the stage.
    void frame() { stage->broadcastEnterFrame(); }
    void move(double x, double y) { app->dispatchMouse(platform::MouseEvent::MOUSE_MOVE, x, y); }
    void press(double x, double y) { app->dispatchMouse(platform::MouseEvent::MOUSE_DOWN, x, y, 0, true); }
    // A release, and the click the window system sends after it.
    void release(double x, double y) {
        app->dispatchMouse(platform::MouseEvent::MOUSE_UP, x, y);
        app->dispatchMouse(platform::MouseEvent::CLICK, x, y);
    }
    void click(double x, double y) {
        move(x, y);
        press(x, y);
        release(x, y);
    }
    void keyDown(int keyCode) { app->dispatchKey(true, keyCode, 0, 0, false, false, false); }
    void keyUp(int keyCode) { app->dispatchKey(false, keyCode, 0, 0, false, false, false); }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Stage> stage;
    // The tooltips' container, on the stage.
    std::shared_ptr<platform::Sprite> tooltips;
    std::string root;
    pxltest::EngineGlobals globals;

private:
    std::shared_ptr<PxSave> _savedSave;
    std::shared_ptr<PxMouse> _savedMouse;
    bool _savedDebuggerVisible = false;
};

}  // namespace debugtest
