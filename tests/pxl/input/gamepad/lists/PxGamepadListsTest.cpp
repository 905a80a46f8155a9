/*
 * Builds pads for chosen models, puts raw values on their device's controls, and checks what the
 * pad's button, analog, pointer and motion lists then answer. Two kinds of answer need different
 * handling. The button and stick states move on with the pad's update, so those tests depend on
 * the order of set, update and read. The analog, pointer and tilt values are read straight after
 * the device is written, with no explicit update between. Expected results hang on the model and
 * its attachment, because these decide which codes have a raw id and which sticks exist.
 */
#include "../GamepadTestEnv.h"

#include "lang/ClassInfo.h"
#include "lang/Reflect.h"
#include "platform/input/GameInputDevice.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/lists/PxGamepadAnalogList.h"
#include "pxl/input/gamepad/lists/PxGamepadAnalogStateList.h"
#include "pxl/input/gamepad/lists/PxGamepadAnalogValueList.h"
#include "pxl/input/gamepad/lists/PxGamepadButtonList.h"
#include "pxl/input/gamepad/lists/PxGamepadMotionValueList.h"
#include "pxl/input/gamepad/lists/PxGamepadPointerValueList.h"
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

#include <gtest/gtest.h>

#include <string>

using gamepadtest::makePad;
using Code = PxGamepadInputCode;
using Device = platform::GameInputDevice;
using Model = PxGamepadModel;
using Attachment = PxGamepadAttachment;

TEST(PxGamepadLists, APadWithoutButtonsAnswersFalseEverywhere) {
    auto t = makePad(Model::XINPUT);
    const auto& pad = *t.pad;
    // These four lists share one type, so one loop can ask them the same questions; the two analog
    // state lists below are of another type and need their own loop.
    for (const auto& list : {pad.pressed, pad.released, pad.justPressed, pad.justReleased}) {
        EXPECT_FALSE(list->get_ANY());
        EXPECT_FALSE(list->get_A()) << "no button for A's raw id yet, released included";
    }
    for (const auto& list : {pad.analog->justMoved, pad.analog->justReleased}) {
        EXPECT_FALSE(list->get_LEFT_STICK());
        EXPECT_FALSE(list->get_LEFT_STICK_X());
        EXPECT_FALSE(list->get_RIGHT_STICK_Y());
    }
    // The first update, with no input at all, is what turns released from false to true. Released
    // therefore means a known button that is up, not merely the opposite of pressed.
    t.pad->update();
    EXPECT_TRUE(pad.released->get_ANY());
    EXPECT_TRUE(pad.released->get_A());
    EXPECT_FALSE(pad.pressed->get_ANY());
}

TEST(PxGamepadLists, ButtonListsReadEveryNamedCodeAlsoByName) {
    auto t = makePad(Model::XINPUT);
    t.set(Device::DPAD_LEFT, 1.0);
    // The update in which the control goes down answers true in both justPressed and pressed.
    EXPECT_TRUE(t.pad->justPressed->get_DPAD_LEFT());
    EXPECT_TRUE(t.pad->pressed->get_DPAD_LEFT());
    EXPECT_FALSE(t.pad->justReleased->get_DPAD_LEFT());
    EXPECT_TRUE(t.pad->released->get_DPAD_RIGHT());
    // Codes no layout gives a raw id, and the whole-stick codes, read false
    // in every list.
    for (const auto& list : {t.pad->pressed, t.pad->released, t.pad->justPressed, t.pad->justReleased}) {
        EXPECT_FALSE(list->get_LEFT_TRIGGER_BUTTON());
        EXPECT_FALSE(list->get_LEFT_ANALOG_STICK());
        EXPECT_FALSE(list->get_DPAD());
    }
    // By name, through the class registry.
    const lang::ClassInfo& info = PxGamepadButtonList::staticClass();
    // The names mix a held button, a trigger, a tilt axis, a stick direction and ANY, so that
    // lookup by name is tried on different kinds of code.
    for (const char* name : {"A", "DPAD_LEFT", "LEFT_TRIGGER", "TILT_PITCH", "RIGHT_STICK_DIGITAL_LEFT", "ANY"}) {
        SCOPED_TRACE(name);
        const lang::Property* property = info.findProperty(name);
        // Stops the test here on a missing property, since the lines below dereference the
        // pointer.
        ASSERT_NE(property, nullptr);
        // Only the d-pad's left button is down. ANY is true because of that button, and the other
        // four names must read false.
        bool expected = std::string(name) == "DPAD_LEFT" || std::string(name) == "ANY";
        EXPECT_EQ(property->get(*t.pad->pressed), lang::Dynamic(expected));
    }
    // A name the class does not have gives a null property, so callers must check before they
    // read.
    EXPECT_EQ(info.findProperty("EXTRA_4"), nullptr);
}

TEST(PxGamepadLists, StickStatesTellAWholeStickMovingAndComingToRest) {
    // (x, y) of the left stick per update, then the four answers of
    // justMoved.LEFT_STICK, justMoved.LEFT_STICK_X, justMoved.LEFT_STICK_Y
    // and justReleased.LEFT_STICK.
    struct Step {
        double x, y;
        const char* expected;  // "SXYR", '.' for false
    };
    // The order of the rows matters, as each is judged against the state the row before it left.
    // In the third row x stays at 0.9 while y goes to -0.9: Y starts to move, but S stays false
    // because the stick was already out. In the fourth row y returns, yet R waits until x is back
    // too.
    const Step steps[] = {
        {0.0, 0.0, "...."},
        {0.9, 0.0, "SX.."},  // straight right from rest
        {0.9, -0.9, "..Y."},  // up while still right: the stick was moving already
        {0.9, 0.0, "...."},  // y back, x still out
        {0.0, 0.0, "...R"},  // the whole stick at rest
        {0.5, 0.5, "SXY."},  // both axes out together
        {0.0, 0.0, "...R"},  // both back together
    };
    auto t = makePad(Model::XINPUT);
    const auto& moved = *t.pad->analog->justMoved;
    const auto& rested = *t.pad->analog->justReleased;
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.y));
        // Both axes are written before the one update, so they change together. With an update
        // between them, the step to (0.5, 0.5) would report the whole stick and X first and Y
        // later, not "SXY." at once.
        t.device->setControlValue(Device::LEFT_STICK_X, s.x);
        t.device->setControlValue(Device::LEFT_STICK_Y, s.y);
        t.pad->update();
        std::string got;
        got += moved.get_LEFT_STICK() ? 'S' : '.';
        got += moved.get_LEFT_STICK_X() ? 'X' : '.';
        got += moved.get_LEFT_STICK_Y() ? 'Y' : '.';
        got += rested.get_LEFT_STICK() ? 'R' : '.';
        EXPECT_EQ(got, s.expected);
    }
    // A raw id of -1 means no control and answers false. The second check is true although the
    // last step left the stick at rest and get_LEFT_STICK_X answered false, so checkRaw with these
    // arguments does not tell whether the axis moved.
    EXPECT_FALSE(moved.checkRaw(-1, 0));
    EXPECT_TRUE(moved.checkRaw(Device::LEFT_STICK_X, 0));
}

TEST(PxGamepadLists, AModelWithOneStickHasNoRightStickStatesOrValues) {
    auto t = makePad(Model::SWITCH_JOYCON_LEFT);
    // 0.9 lies far outside the dead zone. The false and zero answers below must therefore come
    // from the model having no right stick, not from a small input being dropped.
    t.device->setControlValue(Device::RIGHT_STICK_X, 0.9);
    t.device->setControlValue(Device::RIGHT_STICK_Y, 0.9);
    t.pad->update();
    EXPECT_FALSE(t.pad->analog->justMoved->get_RIGHT_STICK());
    EXPECT_FALSE(t.pad->analog->justMoved->get_RIGHT_STICK_X());
    EXPECT_FALSE(t.pad->analog->justMoved->get_RIGHT_STICK_Y());
    EXPECT_EQ(t.pad->analog->value->get_RIGHT_STICK_X(), 0);
    EXPECT_EQ(t.pad->analog->value->get_RIGHT_STICK_Y(), 0);
}

TEST(PxGamepadLists, ValueListsReadSticksTriggersPointerAndTilt) {
    auto t = makePad(Model::XINPUT);
    t.device->setControlValue(Device::LEFT_STICK_X, -0.4);
    t.device->setControlValue(Device::LEFT_STICK_Y, 0.1);
    t.device->setControlValue(Device::RIGHT_STICK_Y, 0.7);
    // The two triggers sit on either side of the limit: 0.15 itself still reads 0, while 0.150001
    // comes through.
    t.device->setControlValue(Device::LEFT_TRIGGER, 0.15);
    t.device->setControlValue(Device::RIGHT_TRIGGER, 0.150001);
    const auto& value = *t.pad->analog->value;
    // Values outside the dead zone are passed on unscaled and with their sign, which is why exact
    // comparison works here.
    EXPECT_EQ(value.get_LEFT_STICK_X(), -0.4);
    EXPECT_EQ(value.get_LEFT_STICK_Y(), 0) << "inside the dead zone";
    EXPECT_EQ(value.get_RIGHT_STICK_Y(), 0.7);
    EXPECT_EQ(value.get_LEFT_TRIGGER(), 0) << "exactly at the dead zone";
    EXPECT_EQ(value.get_RIGHT_TRIGGER(), 0.150001);
    EXPECT_EQ(value.get_POINTER_X(), 0);

    // Pointer: only the Mayflash Nunchuk table gives it raw ids; the PS4
    // supports a pointer without any.
    struct Case {
        const char* label;
        Model model;
        Attachment attachment;
        bool supported;
        double x;
    };
    // Support and value are separate answers. The PS4 and the Mayflash classic rows say supported
    // but expect 0, because no raw id leads to an axis; the Nunchuk row has both and gets the 0.6.
    const Case pointers[] = {
        {"PS4", Model::PS4, Attachment::NONE, true, 0},
        {"XInput", Model::XINPUT, Attachment::NONE, false, 0},
        {"Mayflash with Nunchuk", Model::MAYFLASH_WII_REMOTE, Attachment::WII_NUNCHUCK, true, 0.6},
        {"Mayflash classic", Model::MAYFLASH_WII_REMOTE, Attachment::WII_CLASSIC_CONTROLLER, true, 0},
    };
    for (const auto& c : pointers) {
        SCOPED_TRACE(c.label);
        auto p = makePad(c.model, true, c.attachment);
        // Each row gets the same push on the same axis, so any difference in the answers comes
        // from the model and attachment. The y axis is left alone, hence the 0 expected for Y.
        p.device->setControlValue(Device::RIGHT_STICK_X, 0.6);
        EXPECT_EQ(p.pad->pointer->get_isSupported(), c.supported);
        EXPECT_EQ(p.pad->pointer->get_X(), c.x);
        EXPECT_EQ(p.pad->pointer->get_Y(), 0);
    }
    // The analog list's pointer values do not ask whether it is supported.
    auto unsupported = makePad(Model::MAYFLASH_WII_REMOTE, true, Attachment::WII_NUNCHUCK);
    // Clearing the flag leaves the raw ids in place. The pointer list checks the flag and gives 0,
    // while the analog value list goes by the raw id and still gives 0.6.
    unsupported.pad->mapping->supportsPointer = false;
    unsupported.device->setControlValue(Device::RIGHT_STICK_X, 0.6);
    EXPECT_EQ(unsupported.pad->pointer->get_X(), 0);
    EXPECT_EQ(unsupported.pad->analog->value->get_POINTER_X(), 0.6);

    // Tilt: the Wii Remote's tables alone give it raw ids, with the dead
    // zone per axis.
    struct Tilt {
        const char* label;
        Model model;
        Attachment attachment;
        double axis2, axis3;
        double pitch, roll;
    };
    // The Nunchuk swaps the two axes. Alone, the remote takes pitch from axis 2, where 0.1 falls
    // in the dead zone and gives 0, and roll from axis 3, which gives -0.4. With the Nunchuk pitch
    // comes from axis 3 and roll from axis 2, so the results trade places. The last two rows push
    // both axes to 0.9 to show that nothing reads them as tilt.
    const Tilt tilts[] = {
        {"Wii Remote alone", Model::WII_REMOTE, Attachment::NONE, 0.1, -0.4, 0, -0.4},
        {"Wii Remote with Nunchuk", Model::WII_REMOTE, Attachment::WII_NUNCHUCK, 0.1, -0.4, -0.4, 0},
        {"Switch Pro", Model::SWITCH_PRO, Attachment::NONE, 0.9, 0.9, 0, 0},
        {"XInput, no motion", Model::XINPUT, Attachment::NONE, 0.9, 0.9, 0, 0},
    };
    for (const auto& c : tilts) {
        SCOPED_TRACE(c.label);
        auto p = makePad(c.model, true, c.attachment);
        p.device->setControlValue(2, c.axis2);
        p.device->setControlValue(3, c.axis3);
        EXPECT_EQ(p.pad->motion->get_TILT_PITCH(), c.pitch);
        EXPECT_EQ(p.pad->motion->get_TILT_ROLL(), c.roll);
    }
    auto plain = makePad(Model::XINPUT);
    // The left trigger does have a raw id on this model and is pushed to 0.9, so the 0 from
    // getAxis shows that the motion list checks for support before it reads the axis.
    plain.device->setControlValue(Device::LEFT_TRIGGER, 0.9);
    EXPECT_FALSE(plain.pad->motion->get_isSupported());
    EXPECT_EQ(plain.pad->motion->getAxis(Code::LEFT_TRIGGER), 0) << "no motion, no value";
}
