#pragma once

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/events/TouchEvent.h"
#include "platform/app/Window.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxState.h"
#include "pxl/input/PxSwipe.h"
#include "pxl/input/keyboard/PxKeyboard.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/input/touch/PxTouchManager.h"
#include "pxl/input/gamepad/PxGamepadManager.h"
#include "pxl/system/frontEnds/InputFrontEnd.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/util/PxSignal0.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace inputtest {

// The 240 x 135 game on `stage`, with a fresh set of input managers.
inline std::shared_ptr<PxGame> startGame(platform::Stage& stage) {
    PxG::inputs->list.clear();
    PxG::inputs->resetOnStateSwitch = true;
    PxG::mouse = nullptr;
    PxG::swipes.clear();
    auto game = lang::make<PxGame>(240, 135, nullptr, 1.0, 60, 60, true);
    stage.addChild(game);
    return game;
}

// Takes the game off the stage and drops its managers and state.
inline void endGame(platform::Stage& stage, const std::shared_ptr<PxGame>& game) {
    PxG::inputs->list.clear();
    if (PxG::mouse) PxG::mouse->destroy();
    if (PxG::keys) PxG::keys->destroy();
    if (PxG::touches) PxG::touches->destroy();
    if (PxG::gamepads) PxG::gamepads->destroy();
    PxG::mouse = nullptr;
    PxG::keys = nullptr;
    PxG::touches = nullptr;
    PxG::gamepads = nullptr;
    PxG::swipes.clear();
    PxG::camera = nullptr;
    if (game) {
        stage.removeChild(game);
        game->_state = nullptr;
        game->_requestedState = nullptr;
    }
    PxG::game = nullptr;
}

// A running game as the program has one: an application with its 960 x 540
// window (dummy video), the 240 x 135 game on its stage (window scale 4),
// the input managers PxG.init made, and a fake clock. Platform events go in
// through the application's dispatch functions, the same path as the
// window's own events; `step` delivers one frame that runs one game step.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::setSource([this] { return now; });
        platform::Clock::setSleeper([this](std::int32_t ms) { now += ms; });
        app = lang::make<platform::Application>();
        platform::WindowAttributes attributes;
        attributes.width = 960;
        attributes.height = 540;
        app->createWindow(attributes);
        stage = app->window->stage();
        game = startGame(*stage);
        PxG::signals->postUpdate->add(_copySwipes);
    }

    void TearDown() override {
        PxG::signals->postUpdate->remove(_copySwipes);
        endGame(*stage, game);
        platform::Clock::setSource(nullptr);
        platform::Clock::setSleeper(nullptr);
    }

    // One displayed frame 17 ms after the previous one: exactly one step.
    void step() {
        swipes.clear();
        now += 17;
        stage->broadcastEnterFrame();
    }

    void keyDown(int keyCode, int charCode) { app->dispatchKey(true, keyCode, charCode, 0, false, false, false); }
    void keyUp(int keyCode, int charCode) { app->dispatchKey(false, keyCode, charCode, 0, false, false, false); }
    // A pointer event at window position (x, y).
    void mouse(const char* type, double x, double y, int delta = 0) { app->dispatchMouse(type, x, y, delta); }
    void touch(const char* type, int id, double x, double y) { app->dispatchTouch(type, id, x, y); }

    // The swipes game code saw during the last step (PxG.swipes is emptied at
    // the end of every step).
    std::vector<std::shared_ptr<PxSwipe>> swipes;

    std::int32_t now = 1000;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<PxGame> game;

private:
    lang::Func<void()> _copySwipes = [this] { swipes = PxG::swipes; };
};

}  // namespace inputtest
