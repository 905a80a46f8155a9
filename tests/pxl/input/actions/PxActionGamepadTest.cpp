/*
 * Checks gamepad bindings from the plugged-in device to the action's answer. A test sets control
 * values on a device, a game step polls them into the game's pads, and the action's check then
 * reads its bindings; a value set after the step is not seen until the next one. The device ID
 * picks the pad: 0 and up is one pad, -1 every pad and -2 the first active one. Digital cases are
 * compared as one character per step, analog ones by the x and y that the binding sampled.
 */
#include "../InputTestEnv.h"
#include "../gamepad/GamepadTestEnv.h"

#include "platform/input/GameInput.h"
#include "platform/input/GameInputDevice.h"
#include "pxl/input/PxInput.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/actions/PxActionAnalog.h"
#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/input/actions/PxActionInputAnalogGamepad.h"
#include "pxl/input/actions/PxActionInputDigitalGamepad.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"

#include <memory>
#include <string>
#include <vector>

using Code = PxGamepadInputCode;
using Device = platform::GameInputDevice;

// Gamepad bindings in a running game: pads plugged in through the platform's
// hub, polled by PxG.gamepads in each step, actions checked after it.
class PxActionGamepadTest : public inputtest::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Actions do not evaluate at tick 0.
        step();  // the tick count is no longer 0
    }
    void TearDown() override {
        // The hub is reached through static functions and not through the game, so the pads are
        // unplugged here, before the game ends. A device that a test has already removed is still
        // in the list and is removed once more.
        for (const auto& device : plugged) platform::GameInput::removeDevice(device);
        InputTest::TearDown();
    }
    std::shared_ptr<Device> plug(bool extraButton = false) {
        auto device = gamepadtest::makeDevice("Xbox 360 Controller", extraButton);
        plugged.push_back(device);
        // The game is not stepped here, so a test can set controls first and have them seen in the
        // same step as the new pad.
        platform::GameInput::addDevice(device);
        return device;
    }
    // Each step's answers of check(), as 'x' fired and '.' not.
    std::string run(PxAction& action, const std::vector<std::function<void()>>& beforeSteps) {
        std::string fires;
        for (const auto& before : beforeSteps) {
            // An empty function changes nothing, so the controls stay as they were: the nullptr
            // entries stand for a held or a resting button.
            if (before) before();
            step();
            // Exactly one check per step, so each character is a fresh evaluation and not a cached
            // answer.
            fires += action.check() ? 'x' : '.';
        }
        return fires;
    }
    std::vector<std::shared_ptr<Device>> plugged;
};

// Each addGamepad call makes its own binding, even for equal arguments, while one binding object
// added twice is kept once: 2 + 1 = 3. Also pins the defaults, device -2 and, for analog bindings,
// either axis.
TEST_F(PxActionGamepadTest, AddGamepadMakesANewBindingEachTime) {
    auto action = lang::make<PxActionDigital>("jump");
    action->addGamepad(Code::A, PxInputStatus::JUST_PRESSED)->addGamepad(Code::A, PxInputStatus::JUST_PRESSED);
    ASSERT_EQ(action->inputs->size(), 2u);
    EXPECT_NE(action->inputs->at(0), action->inputs->at(1));
    auto binding = std::dynamic_pointer_cast<PxActionInputDigitalGamepad>(action->inputs->at(0));
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->device, PxInputDevice::GAMEPAD);
    EXPECT_EQ(binding->deviceID, -2);
    EXPECT_EQ(binding->input->ID, lang::Dynamic(Code::A));
    auto same = lang::make<PxActionInputDigitalGamepad>(Code::B, 1, 0);
    action->add(same)->add(same);
    EXPECT_EQ(action->inputs->size(), 3u);

    auto analog = lang::make<PxActionAnalog>("move");
    analog->addGamepad(Code::LEFT_ANALOG_STICK, PxInputStatus::PRESSED);
    auto stick = std::dynamic_pointer_cast<PxActionInputAnalogGamepad>(analog->inputs->at(0));
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->axis, PxActionInputAnalog::EITHER);
    EXPECT_EQ(stick->deviceID, -2);
    EXPECT_EQ(stick->type, PxInputType::ANALOG);
}

// A pad that is not there reads as released, not as an error: pad 3 never fires on just pressed
// but fires on released in all seven steps. Device -5 names no pad and does not fire on pressed.
TEST_F(PxActionGamepadTest, DigitalBindingsFireByTriggerAndDevice) {
    // Steps: A up, A down, held, held, up, up, down. The pad is device 0.
    struct Case {
        const char* label;
        std::int32_t code, trigger, deviceID;
        const char* fires;
    };
    const Case cases[] = {
        {"just pressed, first active", Code::A, PxInputStatus::JUST_PRESSED, -2, ".x....x"},
        {"pressed, first active", Code::A, PxInputStatus::PRESSED, -2, ".xxx..x"},
        // With no active pad the input is released, so released fires.
        {"released, first active", Code::A, PxInputStatus::RELEASED, -2, "x...xx."},
        {"just released, pad 0", Code::A, PxInputStatus::JUST_RELEASED, 0, "....x.."},
        {"pressed, every pad", Code::A, PxInputStatus::PRESSED, -1, ".xxx..x"},
        {"just pressed, pad 3 (none)", Code::A, PxInputStatus::JUST_PRESSED, 3, "......."},
        {"released, pad 3 (none)", Code::A, PxInputStatus::RELEASED, 3, "xxxxxxx"},
        {"pressed, device -5", Code::A, PxInputStatus::PRESSED, -5, "......."},
        // NONE pressed: released only in steps where some button is just
        // pressed.
        {"NONE pressed, pad 0", Code::NONE, PxInputStatus::PRESSED, 0, "x.xxxx."},
        {"unknown trigger", Code::A, 7, 0, "......."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new pad for every case, so that no case starts with a button left down by the one
        // before.
        auto device = plug();
        auto action = lang::make<PxActionDigital>("a");
        action->addGamepad(c.code, c.trigger, c.deviceID);
        // Makes a function that sets button A when it is called, so that the change happens just
        // before its step and not while the list is built.
        auto set = [device](double v) { return [device, v] { device->setControlValue(Device::BUTTON_A, v); }; };
        // A goes down before the second step and up before the fifth, then down again before the
        // seventh. Just pressed therefore fires in steps 2 and 7, and just released in step 5
        // alone.
        EXPECT_EQ(run(*action, {set(0), set(1), nullptr, nullptr, set(0), nullptr, set(1)}), c.fires);
        // The last step leaves A down. Removing the pad takes that state away and frees ID 0 for
        // the next case's pad.
        platform::GameInput::removeDevice(device);
    }
}

// ANY with released asks whether some button is up, not whether all are. With only A down it still
// fires; it stops once no button is left up.
TEST_F(PxActionGamepadTest, AnyButtonReleasedFiresUntilEveryButtonIsDown) {
    auto device = plug();
    auto action = lang::make<PxActionDigital>("any up");
    action->addGamepad(Code::ANY, PxInputStatus::RELEASED);
    // Walks the control numbers from first to last, both included, so it relies on the device's
    // controls being numbered without gaps.
    auto press = [device](int from, int to) {
        return [=] {
            for (int i = from; i <= to; ++i) device->setControlValue(i, 1.0);
        };
    };
    // One button down makes the pad active; all of them down (sticks pushed
    // too, which press their directions) leaves no button up.
    EXPECT_EQ(run(*action, {press(Device::BUTTON_A, Device::BUTTON_A), press(0, Device::DPAD_RIGHT)}), "x.");
}

// No step lies between the two checks, so the second answer is the cached one, and the callback
// runs for it as well.
TEST_F(PxActionGamepadTest, CallbackRunsForEveryCheckThatFires) {
    auto device = plug();
    int calls = 0;
    auto action = lang::make<PxActionDigital>("a", [&](std::shared_ptr<PxActionDigital>) { ++calls; });
    action->addGamepad(Code::B, PxInputStatus::PRESSED);
    device->setControlValue(Device::BUTTON_B, 1.0);
    step();
    EXPECT_TRUE(action->check());
    EXPECT_TRUE(action->check());
    EXPECT_EQ(calls, 2);
}

TEST_F(PxActionGamepadTest, AnalogBindingsSampleSticksTriggersAndTheDpad) {
    auto device = plug();
    // All controls are set once and shared by the cases; each case only picks another source from
    // the same pad state.
    device->setControlValue(Device::LEFT_STICK_X, -0.5);
    device->setControlValue(Device::LEFT_STICK_Y, 0.1);  // inside the dead zone
    device->setControlValue(Device::RIGHT_TRIGGER, 0.75);
    device->setControlValue(Device::DPAD_LEFT, 1.0);
    device->setControlValue(Device::DPAD_RIGHT, 1.0);
    device->setControlValue(Device::DPAD_UP, 1.0);
    device->setControlValue(Device::DPAD_DOWN, 1.0);
    struct Case {
        const char* label;
        std::int32_t code, deviceID;
        // Expected on the binding, whether or not the action fires. A source with a single value,
        // such as a trigger, gives it as x and leaves y at 0.
        double x, y;
        bool fires;
    };
    // The left stick's y of 0.1 is read as 0, so x alone, at -0.5, makes that case fire. A missing
    // pad or a resting stick samples 0 for both and cannot fire as pressed.
    const Case cases[] = {
        {"left stick", Code::LEFT_ANALOG_STICK, -2, -0.5, 0, true},
        {"right stick at rest", Code::RIGHT_ANALOG_STICK, 0, 0, 0, false},
        {"right trigger", Code::RIGHT_TRIGGER, 0, 0.75, 0, true},
        {"pointer (none on this model)", Code::POINTER_X, -2, 0, 0, false},
        // Both directions down: left and up win.
        {"d-pad", Code::DPAD, -2, -1, -1, true},
        {"no pad 4", Code::LEFT_ANALOG_STICK, 4, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto action = lang::make<PxActionAnalog>("move");
        action->addGamepad(c.code, PxInputStatus::PRESSED, PxActionInputAnalog::EITHER, c.deviceID);
        step();
        EXPECT_EQ(action->check(), c.fires);
        auto binding = std::static_pointer_cast<PxActionInputAnalog>(action->inputs->at(0));
        EXPECT_EQ(binding->x, c.x);
        EXPECT_EQ(binding->y, c.y);
        // The action takes over the values only when it fires, so they are compared only then.
        if (c.fires) {
            EXPECT_EQ(action->get_x(), c.x);
            EXPECT_EQ(action->get_y(), c.y);
        }
    }
}

// Two outcomes must be kept apart: a binding with nothing to sample leaves its values alone, while
// one whose pad is missing overwrites them with zeros.
TEST_F(PxActionGamepadTest, AnalogBindingsWithoutASourceKeepTheirValues) {
    auto device = plug();
    // Makes the pad active. Without an active pad, device -2 would sample zeros and wipe the
    // values under test.
    device->setControlValue(Device::BUTTON_A, 1.0);
    for (std::int32_t code : {24, Code::A}) {
        SCOPED_TRACE(code);
        auto binding = lang::make<PxActionInputAnalogGamepad>(code, PxInputStatus::PRESSED);
        // Gives the binding values by hand, which also marks both axes as moved. The check's own
        // update then changes nothing, so the action fires on these kept values.
        binding->updateValues(0.25, -0.5);
        auto action = lang::make<PxActionAnalog>("x")->add(binding);
        step();
        EXPECT_TRUE(action->check());
        EXPECT_EQ(binding->x, 0.25);
        EXPECT_EQ(binding->y, -0.5);
    }
    // Every pad (-1) samples nothing either.
    auto all = lang::make<PxActionInputAnalogGamepad>(Code::LEFT_TRIGGER, PxInputStatus::PRESSED,
                                                      PxActionInputAnalog::EITHER, -1);
    all->updateValues(0.5, 0);
    // Calls update directly, since only the binding's values matter here and no action is needed.
    all->update();
    EXPECT_EQ(all->x, 0.5);
    // With no active pad, -2 samples zeros.
    platform::GameInput::removeDevice(device);
    auto first = lang::make<PxActionInputAnalogGamepad>(Code::LEFT_TRIGGER, PxInputStatus::PRESSED);
    // Starts from values other than 0, so that the zeros below can only come from the update.
    first->updateValues(0.5, 0.5);
    first->update();
    EXPECT_EQ(first->x, 0);
    EXPECT_EQ(first->y, 0);
}
