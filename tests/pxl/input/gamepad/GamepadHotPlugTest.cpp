#include "../InputTestEnv.h"

#include "platform/input/GameControllers.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/input/gamepad/PxGamepad.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/PxGamepadManager.h"
#include "pxl/input/gamepad/lists/PxGamepadAnalogList.h"
#include "pxl/input/gamepad/lists/PxGamepadAnalogValueList.h"
#include "pxl/input/gamepad/lists/PxGamepadButtonList.h"
#include "tests/VirtualPad.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using Code = PxGamepadInputCode;
using testsupport::VirtualPad;

// Pads plugged into the machine while the game runs, read the way the
// program reads them: SDL's virtual joysticks (which its controller layer
// treats as it treats real pads) reach the platform's hub through the
// application's event loop, and the game's gamepad manager polls them in
// its steps.
class GamepadHotPlugTest : public inputtest::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_TRUE(platform::GameControllers::running()) << "the window starts the game controllers";
        PxG::gamepads->deviceDisconnected->add(lang::Func<void(std::shared_ptr<PxGamepad>)>(
            [this](std::shared_ptr<PxGamepad> pad) { disconnected.push_back(pad->id); }));
    }
    void TearDown() override {
        pads.clear();
        loop();
        InputTest::TearDown();
    }
    VirtualPad& plug(const char* name) {
        pads.push_back(std::make_unique<VirtualPad>(name));
        return *pads.back();
    }
    // One pass of the program's loop 17 ms on: native events, then a frame
    // that runs one game step.
    void loop() {
        now += 17;
        app->step();
    }

    std::vector<std::unique_ptr<VirtualPad>> pads;
    std::vector<std::int32_t> disconnected;
};

TEST_F(GamepadHotPlugTest, APadPluggedInIsReadByTheRunningGame) {
    auto& virtualPad = plug("Xbox 360 Controller");
    loop();
    ASSERT_EQ(PxG::gamepads->get_numActiveGamepads(), 1);
    auto pad = PxG::gamepads->firstActive;
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->get_name(), "Xbox 360 Controller");
    EXPECT_EQ(pad->model, PxGamepadModel::XINPUT);

    auto jump = lang::make<PxActionDigital>("jump");
    jump->addGamepad(Code::A, PxInputStatus::JUST_PRESSED);
    virtualPad.press(SDL_CONTROLLER_BUTTON_A);
    loop();
    EXPECT_TRUE(pad->justPressed->get_A());
    EXPECT_TRUE(jump->check());
    loop();
    EXPECT_TRUE(pad->pressed->get_A());
    EXPECT_FALSE(jump->check());

    virtualPad.axis(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    virtualPad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    virtualPad.press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    loop();
    EXPECT_EQ(pad->analog->value->get_LEFT_STICK_X(), 1.0);
    EXPECT_TRUE(pad->justPressed->get_LEFT_STICK_DIGITAL_RIGHT());
    EXPECT_EQ(pad->analog->value->get_RIGHT_TRIGGER(), 1.0);
    EXPECT_EQ(pad->analog->value->get_LEFT_TRIGGER(), 0);
    EXPECT_TRUE(pad->justPressed->get_DPAD_DOWN());

    virtualPad.unplug();
    loop();
    EXPECT_EQ(PxG::gamepads->get_numActiveGamepads(), 0);
    EXPECT_EQ(disconnected, std::vector<std::int32_t>{0});
    EXPECT_FALSE(pad->connected);
    EXPECT_EQ(PxG::gamepads->firstActive, nullptr);
    EXPECT_FALSE(jump->check());
}

TEST_F(GamepadHotPlugTest, RemovingTheActivePadHandsFirstActiveOn) {
    auto& first = plug("Wireless Controller");
    auto& second = plug("Nintendo Switch Pro Controller");
    loop();
    ASSERT_EQ(PxG::gamepads->get_numActiveGamepads(), 2);
    auto firstPad = PxG::gamepads->getByID(0);
    auto secondPad = PxG::gamepads->getByID(1);
    EXPECT_EQ(firstPad->model, PxGamepadModel::PS4);
    EXPECT_EQ(secondPad->model, PxGamepadModel::SWITCH_PRO);
    EXPECT_EQ(PxG::gamepads->firstActive, firstPad);

    // The first pad is in use when it goes.
    first.press(SDL_CONTROLLER_BUTTON_B);
    loop();
    ASSERT_EQ(PxG::gamepads->getFirstActiveGamepad(), firstPad);
    first.unplug();
    loop();
    EXPECT_EQ(disconnected, std::vector<std::int32_t>{0});
    EXPECT_EQ(PxG::gamepads->firstActive, secondPad);
    EXPECT_EQ(PxG::gamepads->getByID(1), secondPad) << "the other pad keeps its id";

    // The remaining pad goes on being read.
    auto confirm = lang::make<PxActionDigital>("confirm");
    confirm->addGamepad(Code::B, PxInputStatus::PRESSED, 1);
    second.press(SDL_CONTROLLER_BUTTON_B);
    loop();
    EXPECT_TRUE(confirm->check());

    // Plugged in again, a pad takes the free position 0.
    plug("Wireless Controller");
    loop();
    ASSERT_NE(PxG::gamepads->getByID(0), nullptr);
    EXPECT_EQ(PxG::gamepads->getByID(0)->model, PxGamepadModel::PS4);
    EXPECT_EQ(PxG::gamepads->firstActive, secondPad);
    EXPECT_EQ(PxG::gamepads->lastActive, PxG::gamepads->getByID(0));
}

// The two Wii Remote models come through SDL's controller layer in the
// platform's one layout like every pad: each physical control reads as the
// code of its name and as no other.
TEST_F(GamepadHotPlugTest, EachControlOfAWiiRemoteReadsAsItsCode) {
    struct Control {
        const char* label;
        std::function<void(VirtualPad&, bool)> move;
        int code;  // -1: no code
    };
    auto button = [](SDL_GameControllerButton b) {
        return [b](VirtualPad& pad, bool down) { pad.press(b, down); };
    };
    const std::vector<Control> controls = {
        {"A", button(SDL_CONTROLLER_BUTTON_A), Code::A},
        {"B", button(SDL_CONTROLLER_BUTTON_B), Code::B},
        {"X", button(SDL_CONTROLLER_BUTTON_X), Code::X},
        {"Y", button(SDL_CONTROLLER_BUTTON_Y), Code::Y},
        {"back", button(SDL_CONTROLLER_BUTTON_BACK), Code::BACK},
        {"guide", button(SDL_CONTROLLER_BUTTON_GUIDE), Code::GUIDE},
        {"start", button(SDL_CONTROLLER_BUTTON_START), Code::START},
        {"d-pad up", button(SDL_CONTROLLER_BUTTON_DPAD_UP), Code::DPAD_UP},
        {"d-pad down", button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), Code::DPAD_DOWN},
        {"d-pad left", button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), Code::DPAD_LEFT},
        {"d-pad right", button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Code::DPAD_RIGHT},
        {"stick right",
         [](VirtualPad& pad, bool on) { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, on ? SDL_JOYSTICK_AXIS_MAX : 0); },
         Code::LEFT_STICK_DIGITAL_RIGHT},
        {"stick up",
         [](VirtualPad& pad, bool on) { pad.axis(SDL_CONTROLLER_AXIS_LEFTY, on ? SDL_JOYSTICK_AXIS_MIN : 0); },
         Code::LEFT_STICK_DIGITAL_UP},
        {"left shoulder: none on the remote", button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), -1},
    };
    struct Model {
        const char* name;
        PxGamepadModel model;
    } models[] = {
        {"Nintendo RVL-CNT-01", PxGamepadModel::WII_REMOTE},
        {"Mayflash WiiMote PC Adapter", PxGamepadModel::MAYFLASH_WII_REMOTE},
    };
    for (const auto& m : models) {
        SCOPED_TRACE(m.name);
        auto& virtualPad = plug(m.name);
        loop();
        auto pad = PxG::gamepads->firstActive;
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->model, m.model);
        for (const auto& control : controls) {
            SCOPED_TRACE(control.label);
            control.move(virtualPad, true);
            loop();
            std::vector<int> pressed;
            for (int code = 0; code <= Code::MAX; ++code)
                if (pad->pressed->check(code)) pressed.push_back(code);
            EXPECT_EQ(pressed, control.code == -1 ? std::vector<int>{} : std::vector<int>{control.code});
            // SDL holds a short guide press back for a quarter second: wait
            // (in real time) until the pad is at rest again.
            control.move(virtualPad, false);
            for (int wait = 0; wait < 100 && pad->pressed->get_ANY(); ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                loop();
            }
            ASSERT_FALSE(pad->pressed->get_ANY()) << "the pad is at rest";
        }
        pads.clear();
        loop();
    }
}

// A pad unplugged while its button is held lets go of every binding to it:
// one step just released, then released, whichever pad the binding names.
TEST_F(GamepadHotPlugTest, BindingsLetGoOfAPadUnpluggedWithItsButtonHeld) {
    struct Case {
        const char* label;
        std::int32_t deviceID;
    } cases[] = {{"by the pad's id", 0}, {"the first active pad", -2}, {"every pad", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto held = lang::make<PxActionDigital>("held");
        held->addGamepad(Code::A, PxInputStatus::PRESSED, c.deviceID);
        auto down = lang::make<PxActionDigital>("down");
        down->addGamepad(Code::A, PxInputStatus::JUST_PRESSED, c.deviceID);
        auto up = lang::make<PxActionDigital>("up");
        up->addGamepad(Code::A, PxInputStatus::JUST_RELEASED, c.deviceID);
        // The actions that fire in one step (each binding samples its pad
        // when its action is checked, so all three are checked every step).
        auto firing = [&] {
            std::string out;
            if (held->check()) out += "held ";
            if (down->check()) out += "down ";
            if (up->check()) out += "up ";
            return out;
        };
        auto& virtualPad = plug("Xbox 360 Controller");
        loop();
        EXPECT_EQ(firing(), "");
        virtualPad.press(SDL_CONTROLLER_BUTTON_A);
        loop();
        EXPECT_EQ(firing(), "held down ");
        loop();
        EXPECT_EQ(firing(), "held ");

        virtualPad.unplug();
        loop();
        EXPECT_EQ(firing(), "up ") << "just released, once";
        for (int i = 0; i < 2; ++i) {
            loop();
            EXPECT_EQ(firing(), "");
        }
        pads.clear();
        loop();
    }
}
