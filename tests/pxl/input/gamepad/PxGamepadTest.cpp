#include "GamepadTestEnv.h"

#include "platform/input/GameInputDevice.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/gamepad/PxGamepadAnalogStick.h"
#include "pxl/input/gamepad/PxGamepadButton.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/lists/PxGamepadButtonList.h"
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using gamepadtest::makePad;
using gamepadtest::TestPad;
using Code = PxGamepadInputCode;
using Device = platform::GameInputDevice;
using Model = PxGamepadModel;

namespace {

// The four states of one input over a series of updates, as "J" just
// pressed, "P" pressed, "j" just released, "-" released.
char stateOf(std::int32_t current) {
    switch (current) {
        case PxInputStatus::JUST_PRESSED: return 'J';
        case PxInputStatus::PRESSED: return 'P';
        case PxInputStatus::JUST_RELEASED: return 'j';
        default: return '-';
    }
}

char codeState(const PxGamepad& pad, std::int32_t code) {
    for (std::int32_t status : {2, 1, -1, 0})
        if (pad.checkStatus(code, status)) return stateOf(status);
    return '?';  // no button yet
}

}  // namespace

TEST(PxGamepad, ConstructionMakesAnIdlePadWithItsModelsMapping) {
    auto pad = lang::make<PxGamepad>(3, nullptr, Model::PS4);
    EXPECT_EQ(pad->id, 3);
    EXPECT_EQ(pad->model, Model::PS4);
    EXPECT_EQ(pad->detectedModel, Model::PS4);
    EXPECT_EQ(pad->attachment, PxGamepadAttachment::NONE);
    EXPECT_TRUE(pad->connected);
    EXPECT_EQ(pad->deadZoneMode, PxGamepadDeadZoneMode::INDEPENDENT_AXES);
    EXPECT_EQ(pad->get_deadZone(), 0.15);
    EXPECT_EQ(*pad->axis, std::vector<double>(6, 0.0));
    EXPECT_EQ(pad->mapping->getRawID(Code::GUIDE), 11);
    EXPECT_TRUE(pad->buttons->empty());
    EXPECT_EQ(pad->get_name(), "");

    auto defaulted = lang::make<PxGamepad>(0, nullptr);
    EXPECT_EQ(defaulted->model, Model::XINPUT);

    // Setting the model swaps the mapping, not the detected model.
    pad->set_model(Model::UNKNOWN);
    EXPECT_EQ(pad->model, Model::UNKNOWN);
    EXPECT_EQ(pad->detectedModel, Model::PS4);
    EXPECT_EQ(pad->mapping->getRawID(Code::GUIDE), -1) << "the XInput layout";
}

TEST(PxGamepad, WithoutADeviceNothingIsReadOrPressed) {
    auto pad = lang::make<PxGamepad>(0, nullptr, Model::XINPUT);
    pad->update();
    EXPECT_TRUE(pad->buttons->empty());
    for (std::int32_t code : {Code::A, Code::LEFT_TRIGGER, Code::LEFT_STICK_DIGITAL_UP})
        for (std::int32_t status : {-1, 0, 1, 2}) EXPECT_FALSE(pad->checkStatus(code, status));
    EXPECT_EQ(pad->getAxis(Code::LEFT_TRIGGER), 0);
    EXPECT_FALSE(pad->anyInput());

    // A disabled device is polled, but its values read 0.
    auto t = makePad(Model::XINPUT);
    t.device->enabled = false;
    t.set(Device::LEFT_TRIGGER, 0.9);
    EXPECT_TRUE(t.pad->pressed->get_LEFT_TRIGGER());
    EXPECT_EQ(t.pad->getAxis(Code::LEFT_TRIGGER), 0);
}

TEST(PxGamepad, EveryControlIsAButtonOutsideTheDeadZone) {
    // Trigger values over six updates; the button follows |v| against 0.15,
    // and a value exactly at the dead zone keeps the state it had.
    auto t = makePad(Model::XINPUT);
    const double values[] = {0.1, 0.15, 0.3, 0.15, 0.15, 0.0, -0.2};
    std::string states;
    for (double v : values) {
        t.set(Device::RIGHT_TRIGGER, v);
        states += codeState(*t.pad, Code::RIGHT_TRIGGER);
        EXPECT_EQ(t.pad->buttons->at(Device::RIGHT_TRIGGER)->value, v);
    }
    EXPECT_EQ(states, "--JPPjJ");

    // Buttons made by the first update, one per control read: the extra
    // button's index, 21, is the left stick's up direction on this layout.
    EXPECT_EQ(t.pad->buttons->size(), 21u);
}

// A button pressed and let go between two updates (both values reported
// before the pad is read) is still seen: just pressed, then just released.
TEST(PxGamepad, AButtonTappedBetweenTwoUpdatesIsSeenPressedThenReleased) {
    struct Case {
        const char* label;
        int control;
        std::int32_t code;
        double value;
    };
    const Case cases[] = {
        {"A", Device::BUTTON_A, Code::A, 1},
        {"START", Device::BUTTON_START, Code::START, 1},
        {"right trigger", Device::RIGHT_TRIGGER, Code::RIGHT_TRIGGER, 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto t = makePad(Model::XINPUT);
        t.pad->update();
        t.device->setControlValue(c.control, c.value);
        t.device->setControlValue(c.control, 0);
        std::string states;
        for (int i = 0; i < 3; ++i) {
            t.pad->update();
            states += codeState(*t.pad, c.code);
        }
        EXPECT_EQ(states, "Jj-");
        // A tap while held changes nothing: the button stays down.
        t.device->setControlValue(c.control, c.value);
        t.pad->update();
        t.device->setControlValue(c.control, 0);
        t.device->setControlValue(c.control, c.value);
        t.pad->update();
        EXPECT_EQ(codeState(*t.pad, c.code), 'P');
    }
}

TEST(PxGamepad, DeadZonesPerAxisOrCircular) {
    struct Case {
        double x, y;
        PxGamepadDeadZoneMode mode;
        double expectedX, expectedY;
    };
    const Case cases[] = {
        {0.12, 0.12, PxGamepadDeadZoneMode::INDEPENDENT_AXES, 0, 0},
        {0.12, 0.12, PxGamepadDeadZoneMode::CIRCULAR, 0.12, 0.12},  // length about 0.17
        {0.1, 0.5, PxGamepadDeadZoneMode::INDEPENDENT_AXES, 0, 0.5},
        {0.1, 0.5, PxGamepadDeadZoneMode::CIRCULAR, 0.1, 0.5},
        {0.1, 0.1, PxGamepadDeadZoneMode::CIRCULAR, 0, 0},  // length about 0.14
        {-0.15, 0.0, PxGamepadDeadZoneMode::INDEPENDENT_AXES, 0, 0},
        {-0.9, 0.0, PxGamepadDeadZoneMode::INDEPENDENT_AXES, -0.9, 0},  // not rescaled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) +
                     (c.mode == PxGamepadDeadZoneMode::CIRCULAR ? " circular" : " per axis"));
        auto t = makePad(Model::XINPUT);
        t.pad->deadZoneMode = c.mode;
        t.device->setControlValue(Device::LEFT_STICK_X, c.x);
        t.device->setControlValue(Device::LEFT_STICK_Y, c.y);
        auto stick = t.pad->mapping->leftStick;
        EXPECT_EQ(t.pad->getAnalogXAxisValue(stick), c.expectedX);
        EXPECT_EQ(t.pad->getAnalogYAxisValue(stick), c.expectedY);
        EXPECT_EQ(t.pad->getYAxisRaw(stick), c.expectedY);
    }
    auto t = makePad(Model::XINPUT);
    EXPECT_EQ(t.pad->getAnalogXAxisValue(nullptr), 0);
    EXPECT_EQ(t.pad->getAnalogAxisValueCircular(nullptr, 0), 0);
}

TEST(PxGamepad, TheManagersGlobalDeadZoneOverridesThePadsOwn) {
    auto manager = lang::make<PxGamepadManager>();
    auto pad = lang::make<PxGamepad>(0, manager, Model::XINPUT);
    auto device = gamepadtest::makeDevice();
    pad->_device = device;
    device->setControlValue(Device::LEFT_TRIGGER, 0.2);
    EXPECT_EQ(pad->getAxis(Code::LEFT_TRIGGER), 0.2);
    manager->globalDeadZone = 0.3;
    EXPECT_EQ(pad->get_deadZone(), 0.3);
    EXPECT_EQ(pad->_deadZone, 0.15);
    EXPECT_EQ(pad->getAxis(Code::LEFT_TRIGGER), 0);
    pad->destroy();
    EXPECT_EQ(pad->get_deadZone(), 0.15) << "no manager after destroy";
    manager->destroy();
}

TEST(PxGamepad, SticksPressTheirDirectionsWhenCrossingTheThreshold) {
    // Left stick x over a series of updates, and the right and left
    // directions (XInput: 24 and 23) after each.
    auto t = makePad(Model::XINPUT);
    const double xs[] = {0.3, 0.5, 0.6, 0.7, 0.5, 0.8, -0.8, -0.8, 0.0};
    std::string right, left;
    for (double x : xs) {
        t.set(Device::LEFT_STICK_X, x);
        right += codeState(*t.pad, Code::LEFT_STICK_DIGITAL_RIGHT);
        left += codeState(*t.pad, Code::LEFT_STICK_DIGITAL_LEFT);
    }
    // 0.5 exactly is not past the threshold; 0.6 -> 0.5 releases; 0.5 -> 0.8
    // presses again; 0.8 -> -0.8 releases right and presses left in the
    // same update.
    EXPECT_EQ(right, "??JPjJj--");
    EXPECT_EQ(left, "??????JPj");
}

TEST(PxGamepad, StickDirectionsByModel) {
    struct Case {
        const char* label;
        Model model;
        int axis;
        double value;
        std::int32_t code;  // the direction that must be pressed
        std::int32_t opposite;
    };
    const Case cases[] = {
        {"XInput down", Model::XINPUT, Device::LEFT_STICK_Y, 0.9, Code::LEFT_STICK_DIGITAL_DOWN,
         Code::LEFT_STICK_DIGITAL_UP},
        {"PS4 right stick left", Model::PS4, Device::RIGHT_STICK_X, -0.9, Code::RIGHT_STICK_DIGITAL_LEFT,
         Code::RIGHT_STICK_DIGITAL_RIGHT},
        // The Vita's y axes read inverted: +0.7 points up.
        {"PS Vita up", Model::PSVITA, Device::LEFT_STICK_Y, 0.7, Code::LEFT_STICK_DIGITAL_UP,
         Code::LEFT_STICK_DIGITAL_DOWN},
        {"PS Vita right stick down", Model::PSVITA, Device::RIGHT_STICK_Y, -0.7, Code::RIGHT_STICK_DIGITAL_DOWN,
         Code::RIGHT_STICK_DIGITAL_UP},
        {"PS Vita right", Model::PSVITA, Device::LEFT_STICK_X, 0.9, Code::LEFT_STICK_DIGITAL_RIGHT,
         Code::LEFT_STICK_DIGITAL_LEFT},
        {"Joy-Con right, its one stick", Model::SWITCH_JOYCON_RIGHT, Device::LEFT_STICK_X, 0.9,
         Code::LEFT_STICK_DIGITAL_RIGHT, Code::LEFT_STICK_DIGITAL_LEFT},
        // The Wii Remote alone reads axes 0 and 1 as the left stick's
        // directions.
        {"Wii Remote alone", Model::WII_REMOTE, Device::LEFT_STICK_Y, -0.6, Code::LEFT_STICK_DIGITAL_UP,
         Code::LEFT_STICK_DIGITAL_DOWN},
        {"Mayflash alone", Model::MAYFLASH_WII_REMOTE, Device::LEFT_STICK_X, 0.6, Code::LEFT_STICK_DIGITAL_RIGHT,
         Code::LEFT_STICK_DIGITAL_LEFT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto t = makePad(c.model);
        t.set(c.axis, c.value);
        EXPECT_TRUE(t.pad->justPressed->check(c.code));
        EXPECT_FALSE(t.pad->pressed->check(c.opposite));
        t.set(c.axis, 0);
        EXPECT_TRUE(t.pad->justReleased->check(c.code));
    }
    // The flipped axis reads negated through every getter.
    auto vita = makePad(Model::PSVITA);
    vita.device->setControlValue(Device::LEFT_STICK_Y, 0.7);
    EXPECT_EQ(vita.pad->getAxisValue(Device::LEFT_STICK_Y), -0.7);
    EXPECT_EQ(vita.pad->getAnalogYAxisValue(vita.pad->mapping->leftStick), -0.7);
    // The Wii Remote's d-pad is the platform's d-pad: an axis never reads
    // as a d-pad code.
    for (auto model : {Model::WII_REMOTE, Model::MAYFLASH_WII_REMOTE}) {
        auto wii = makePad(model);
        wii.set(Device::LEFT_STICK_Y, -0.6);
        EXPECT_FALSE(wii.pad->pressed->get_DPAD_UP());
        wii.set(Device::DPAD_UP, 1);
        EXPECT_TRUE(wii.pad->pressed->get_DPAD_UP());
    }
}

TEST(PxGamepad, OnlyAnalogSticksPressNoDirectionButTheirAxesStayButtons) {
    auto t = makePad(Model::XINPUT);
    t.pad->mapping->leftStick = lang::make<PxGamepadAnalogStick>(
        0, 1, PxGamepadAnalogStick::Settings{.up = 21, .down = 22, .left = 23, .right = 24,
                                             .mode = PxAnalogToDigitalMode::ONLY_ANALOG});
    t.set(Device::LEFT_STICK_X, 0.9);
    EXPECT_EQ(t.pad->buttonAt(24), nullptr) << "no direction button was even made";
    EXPECT_TRUE(t.pad->buttonAt(Device::LEFT_STICK_X)->get_pressed());
    EXPECT_EQ(t.pad->getAnalogXAxisValue(t.pad->mapping->leftStick), 0.9);

    // ONLY_DIGITAL (the Wii Remote alone) presses directions and keeps the
    // values readable.
    auto wii = makePad(Model::WII_REMOTE);
    wii.set(Device::LEFT_STICK_Y, -0.6);
    EXPECT_TRUE(wii.pad->pressed->get_LEFT_STICK_DIGITAL_UP());
    EXPECT_EQ(wii.pad->getAnalogYAxisValue(wii.pad->mapping->leftStick), -0.6);
}

TEST(PxGamepad, AStickHeldAcrossAResetMustCrossTheThresholdAgain) {
    auto t = makePad(Model::XINPUT);
    t.set(Device::LEFT_STICK_X, 0.9);
    t.set(Device::LEFT_STICK_X, 0.9);
    ASSERT_TRUE(t.pad->pressed->get_LEFT_STICK_DIGITAL_RIGHT());
    t.pad->reset();
    EXPECT_TRUE(t.pad->released->get_LEFT_STICK_DIGITAL_RIGHT());
    EXPECT_EQ(t.pad->buttonAt(Device::LEFT_STICK_X)->value, 0.9) << "reset keeps values";
    t.set(Device::LEFT_STICK_X, 0.9);
    EXPECT_TRUE(t.pad->released->get_LEFT_STICK_DIGITAL_RIGHT()) << "no crossing, no press";
    EXPECT_TRUE(t.pad->justPressed->check(-2)) << "the axis's own button is pressed again";
    t.set(Device::LEFT_STICK_X, 0.4);
    t.set(Device::LEFT_STICK_X, 0.9);
    EXPECT_TRUE(t.pad->justPressed->get_LEFT_STICK_DIGITAL_RIGHT());
}

// On the XInput, MFi and PS Vita layouts the left stick's up direction has
// raw id 21, the index of the extra button of devices that have one. The
// direction owns the id: the extra button is not read, so it neither
// presses nor releases the stick's up.
TEST(PxGamepad, TheLeftStickUpOwnsRawId21OnDevicesWithAnExtraButton) {
    for (Model model : {Model::XINPUT, Model::MFI, Model::PSVITA}) {
        SCOPED_TRACE(toString(model));
        auto t = makePad(model, true);
        double up = model == Model::PSVITA ? 0.9 : -0.9;  // the Vita reads y inverted
        std::string states;
        for (int s = 0; s < 4; ++s) {
            t.set(Device::LEFT_STICK_Y, s < 3 ? up : 0.0);
            states += codeState(*t.pad, Code::LEFT_STICK_DIGITAL_UP);
        }
        EXPECT_EQ(states, "JPPj");
        t.set(Device::BUTTON_EXTRA, 1.0);
        EXPECT_FALSE(t.pad->pressed->get_LEFT_STICK_DIGITAL_UP());
        EXPECT_EQ(t.pad->getAxis(Code::LEFT_STICK_DIGITAL_UP), 0);
    }
    // The Switch Pro reads the extra button as EXTRA_0.
    auto pro = makePad(Model::SWITCH_PRO, true);
    pro.set(Device::BUTTON_EXTRA, 1.0);
    EXPECT_TRUE(pro.pad->justPressed->get_EXTRA_0());
}

TEST(PxGamepad, GetButtonMakesAndKeepsButtonsByRawId) {
    auto pad = lang::make<PxGamepad>(0, nullptr, Model::XINPUT);
    EXPECT_EQ(pad->getButton(-1), nullptr);
    auto seven = pad->getButton(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->ID, lang::Dynamic(7));
    EXPECT_TRUE(seven->get_released());
    EXPECT_EQ(seven->value, 0);
    ASSERT_EQ(pad->buttons->size(), 8u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(pad->buttons->at(i), nullptr);
    EXPECT_EQ(pad->getButton(7), seven);
    auto negative = pad->getButton(-4);
    ASSERT_NE(negative, nullptr);
    EXPECT_NE(pad->getButton(-4), negative) << "not kept";
    EXPECT_EQ(pad->buttons->size(), 8u);

    // anyButton and reset step over the gaps.
    seven->press();
    EXPECT_TRUE(pad->anyButton());
    EXPECT_TRUE(pad->anyInput());
    pad->reset();
    EXPECT_FALSE(pad->anyButton());
    EXPECT_TRUE(pad->anyButton(0));
}

TEST(PxGamepad, StatusTestsByCodeAndByList) {
    auto t = makePad(Model::XINPUT);
    t.set(Device::BUTTON_A, 1.0);  // A just pressed, every other button released
    struct Case {
        const char* label;
        std::vector<std::int32_t> codes;
        std::int32_t status;
        bool expected;
    };
    const Case cases[] = {
        {"A just pressed", {Code::A}, 2, true},
        {"A pressed", {Code::A}, 1, true},
        {"B released", {Code::B}, 0, true},
        {"ANY pressed", {Code::ANY}, 1, true},
        {"NONE pressed", {Code::NONE}, 1, false},
        {"NONE just released", {Code::NONE}, -1, true},
        {"no raw id in the middle", {Code::LEFT_TRIGGER_BUTTON, Code::GUIDE, Code::A}, 1, true},
        {"code 42", {42}, 0, false},
        {"status 3", {Code::A}, 3, false},
        {"empty list", {}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(t.pad->checkButtonArrayState(c.codes, c.status), c.expected);
        if (c.codes.size() == 1) {
            EXPECT_EQ(t.pad->checkStatus(c.codes[0], c.status), c.expected);
        }
    }
    EXPECT_FALSE(t.pad->checkButtonArrayState(std::shared_ptr<std::vector<std::int32_t>>(), 1));
    auto list = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{Code::NONE});
    EXPECT_FALSE(t.pad->checkButtonArrayState(list, 1));
    t.set(Device::BUTTON_A, 0.0);
    t.set(Device::BUTTON_A, 0.0);
    EXPECT_TRUE(t.pad->checkButtonArrayState(list, 1)) << "no button pressed";
}

TEST(PxGamepad, DestroyDisconnectsAndDropsTheButtons) {
    auto t = makePad(Model::XINPUT);
    t.set(Device::BUTTON_A, 1.0);
    t.pad->destroy();
    EXPECT_FALSE(t.pad->connected);
    EXPECT_EQ(t.pad->buttons, nullptr);
    EXPECT_EQ(t.pad->axis, nullptr);
    EXPECT_NE(t.pad->mapping, nullptr);
    EXPECT_FALSE(t.pad->pressed->get_A());
    EXPECT_FALSE(t.pad->anyInput());
    t.pad->update();
    t.pad->reset();
}
