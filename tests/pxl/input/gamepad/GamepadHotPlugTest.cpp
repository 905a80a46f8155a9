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

#include <memory>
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
