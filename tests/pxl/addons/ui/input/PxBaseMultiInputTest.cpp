// The cursor's bindings: a main key, button or stick direction with lists
// of keys that must (combos) or must not (forbiddens) be held, read from
// the keyboard driven through the platform and from a pad on a test device.

#include "pxl/addons/ui/input/PxBaseMultiInput.h"

#include "platform/input/GameInputDevice.h"
#include "pxl/addons/ui/input/PxMultiGamepad.h"
#include "pxl/addons/ui/input/PxMultiGamepadAnalogStick.h"
#include "pxl/addons/ui/input/PxMultiKey.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"
#include "tests/pxl/input/InputTestEnv.h"
#include "tests/pxl/input/gamepad/GamepadTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Code = PxGamepadInputCode;
using Codes = PxBaseMultiInput::Codes;
using Stick = PxMultiGamepadAnalogStick::StickInput;

// These match the ASCII codes of the upper-case letters, so all four fall in the range 65 to 90
// for which down() and up() derive a character.
constexpr int KEY_A = 65, KEY_B = 66, KEY_F = 70, KEY_X = 88;

// Makes a new shared vector on each call. list({}) is an empty list, which is not the same as
// nullptr: an empty combo list blocks a binding, while a null one is not checked at all.
Codes list(std::vector<std::int32_t> codes) { return std::make_shared<std::vector<std::int32_t>>(std::move(codes)); }

// Letter keys are told apart from function keys by the character they type.
class MultiInputTest : public inputtest::InputTest {
protected:
    // The character sent along is the lower-case letter, 32 above the key code: KEY_X is 88 and
    // types 120, an 'x'. A key outside the letter range sends 0. up() must derive the same
    // character, so that the release matches the press.
    void down(int key) { keyDown(key, key >= 65 && key <= 90 ? key + 32 : 0); }
    void up(int key) { keyUp(key, key >= 65 && key <= 90 ? key + 32 : 0); }
};

// A binding counts when its main key is held, at least one combo is held if a combo list is given,
// and no forbidden key is held. The table varies one of these conditions at a time and then puts
// them together.
TEST_F(MultiInputTest, KeyBindingsCountWithTheirCombosAndForbiddens) {
    struct Case {
        const char* label;
        std::int32_t input;
        Codes combos;
        Codes forbiddens;
        std::vector<int> held;
        bool pressed;
    };
    // The two special inputs look at the whole keyboard: -2 passes when some key is down and -1
    // when none is. The code 9999 belongs to no tracked key and reads as not pressed, even with
    // another key held.
    const Case cases[] = {
        {"plain key held", KEY_X, nullptr, nullptr, {KEY_X}, true},
        {"plain key up", KEY_X, nullptr, nullptr, {}, false},
        {"one of two combos is enough", KEY_X, list({KEY_A, KEY_B}), nullptr, {KEY_X, KEY_A}, true},
        {"combo missing", KEY_X, list({KEY_A, KEY_B}), nullptr, {KEY_X}, false},
        {"empty combo list never passes", KEY_X, list({}), nullptr, {KEY_X, KEY_A}, false},
        {"forbidden held", KEY_X, nullptr, list({KEY_F}), {KEY_X, KEY_F}, false},
        {"forbidden up", KEY_X, nullptr, list({KEY_F}), {KEY_X}, true},
        {"empty forbidden list always passes", KEY_X, nullptr, list({}), {KEY_X, KEY_F}, true},
        {"combo and forbidden both checked", KEY_X, list({KEY_A}), list({KEY_F}), {KEY_X, KEY_A, KEY_F}, false},
        {"any key", -2, nullptr, nullptr, {KEY_B}, true},
        {"any key with none down", -2, nullptr, nullptr, {}, false},
        {"no key with none down", -1, nullptr, nullptr, {}, true},
        {"no key while one is down", -1, nullptr, nullptr, {KEY_B}, false},
        {"untracked code", 9999, nullptr, nullptr, {KEY_X}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The binding is made before its keys go down and asked after the step, so the result
        // comes from the keyboard state at the time of the call.
        auto binding = lang::make<PxMultiKey>(c.input, c.combos, c.forbiddens);
        for (int key : c.held) down(key);
        step();
        EXPECT_EQ(binding->pressed(), c.pressed);
        // The cases share one keyboard, so each key goes up again before the next case. The first
        // step takes in the release and the second leaves it behind; a key still held here would
        // spoil the cases that expect no key at all.
        for (int key : c.held) up(key);
        step();
        step();
    }
}

// X stays down from its first press until the end, so each change of the result in between comes
// from the step count or from the forbidden F alone.
TEST_F(MultiInputTest, JustPressedHoldsForOneStepAndReleasingAForbiddenKeyCountsAtOnce) {
    auto binding = lang::make<PxMultiKey>(KEY_X, nullptr, list({KEY_F}));
    down(KEY_X);
    step();
    EXPECT_TRUE(binding->justPressed());
    // A second step with no new event turns the fresh press into a plain hold: justPressed() falls
    // back to false while pressed() stays true.
    step();
    EXPECT_FALSE(binding->justPressed());
    EXPECT_TRUE(binding->pressed());

    down(KEY_F);
    step();
    EXPECT_FALSE(binding->pressed());
    up(KEY_F);
    step();
    EXPECT_TRUE(binding->pressed()) << "the step that sees the release";
    // Leaves no key held when the test ends.
    up(KEY_X);
    step();
}

// With input -2 and a key down, a PxMultiKey would report a press, as the any key case above
// shows. The base class answers false to both questions, so a new kind of binding has to supply
// its own reading.
TEST_F(MultiInputTest, TheBaseBindingIsNeverPressed) {
    auto binding = lang::make<PxBaseMultiInput>();
    binding->input = -2;
    down(KEY_X);
    step();
    EXPECT_FALSE(binding->pressed());
    EXPECT_FALSE(binding->justPressed());
    up(KEY_X);
    step();
}

// A is never pressed, so the combo list is what holds the binding back at first. destroy() drops
// the lists but keeps the input code, and X alone is then enough. Code holding on to a destroyed
// key binding can therefore still see presses.
TEST_F(MultiInputTest, ADestroyedKeyBindingStillAnswersForItsKeyWithoutLists) {
    auto binding = lang::make<PxMultiKey>(KEY_X, list({KEY_A}), nullptr);
    down(KEY_X);
    step();
    EXPECT_FALSE(binding->pressed());
    binding->destroy();
    EXPECT_TRUE(binding->pressed());
    up(KEY_X);
    step();
}

TEST(PxMultiGamepad, ButtonBindingsReadTheirOwnPadOnly) {
    auto t = gamepadtest::makePad(PxGamepadModel::XINPUT);
    // The device is driven by raw control ids, while the bindings take PxGamepadInputCode values.
    // The pad's mapping translates between the two, so the ids are looked up rather than written
    // as numbers.
    const int a = t.pad->mapping->getRawID(Code::A);
    const int b = t.pad->mapping->getRawID(Code::B);
    const int y = t.pad->mapping->getRawID(Code::Y);

    // A binding without a pad has nothing to read and answers false for both questions, even while
    // A is held on the test pad.
    auto unbound = lang::make<PxMultiGamepad>(nullptr, Code::A);
    auto plain = lang::make<PxMultiGamepad>(t.pad, Code::A);
    auto withCombo = lang::make<PxMultiGamepad>(t.pad, Code::A, list({Code::B, Code::X}));
    auto withForbidden = lang::make<PxMultiGamepad>(t.pad, Code::A, nullptr, list({Code::Y}));
    auto any = lang::make<PxMultiGamepad>(t.pad, Code::ANY);
    auto none = lang::make<PxMultiGamepad>(t.pad, Code::NONE);

    // Changes no button but gives the pad an update to start from: ANY finds nothing and NONE
    // finds exactly that.
    t.set(0, 0);
    EXPECT_FALSE(any->pressed());
    EXPECT_TRUE(none->pressed());

    // A is set on the device first and reaches the pad with the update that set() makes for B, so
    // both buttons go down in the same update. B alone satisfies the combo list of B and X.
    t.device->setControlValue(a, 1);
    t.set(b, 1);
    EXPECT_TRUE(plain->justPressed());
    EXPECT_TRUE(plain->pressed());
    EXPECT_TRUE(withCombo->pressed());
    EXPECT_TRUE(withForbidden->pressed());
    EXPECT_TRUE(any->pressed());
    EXPECT_FALSE(none->pressed());
    EXPECT_FALSE(unbound->pressed());
    EXPECT_FALSE(unbound->justPressed());

    // A stays down while B gives way to Y in a single update. That takes away the only held combo
    // and brings in the forbidden button, so both listed bindings fail while the plain one still
    // holds.
    t.device->setControlValue(b, 0);
    t.set(y, 1);
    EXPECT_FALSE(plain->justPressed()) << "held since the last update";
    EXPECT_TRUE(plain->pressed());
    EXPECT_FALSE(withCombo->pressed());
    EXPECT_FALSE(withForbidden->pressed());

    // Unlike a destroyed key binding, which goes on answering, this one loses its source of input
    // and stays silent although A is still down.
    plain->destroy();
    EXPECT_FALSE(plain->pressed()) << "a destroyed pad binding has no pad";
    EXPECT_EQ(plain->gamepad, nullptr);
}

TEST(PxMultiGamepadAnalogStick, ADirectionCountsStrictlyBeyondTheDeadZone) {
    auto t = gamepadtest::makePad(PxGamepadModel::XINPUT);
    using Device = platform::GameInputDevice;
    // Taken from the pad instead of written out, so the two cases at the edge stay exact if the
    // default dead zone changes.
    const double dz = t.pad->get_deadZone();
    struct Case {
        const char* label;
        Stick input;
        int control;
        double value;
        bool pressed;
    };
    // The flag in the stick input picks the sign: true needs a value above dz, false one below
    // -dz. With true, 0.9 counts and -0.9 does not, dz itself fails and dz + 1e-6 passes. A code
    // that names no stick gives false whatever the axes do.
    const Case cases[] = {
        {"left stick pushed right", {Code::LEFT_ANALOG_STICK, XY::X, true}, Device::LEFT_STICK_X, 0.9, true},
        {"right binding, stick pushed left", {Code::LEFT_ANALOG_STICK, XY::X, true}, Device::LEFT_STICK_X, -0.9, false},
        {"left binding, stick pushed left", {Code::LEFT_ANALOG_STICK, XY::X, false}, Device::LEFT_STICK_X, -0.9, true},
        {"exactly the dead zone", {Code::LEFT_ANALOG_STICK, XY::X, true}, Device::LEFT_STICK_X, dz, false},
        {"just above the dead zone", {Code::LEFT_ANALOG_STICK, XY::X, true}, Device::LEFT_STICK_X, dz + 1e-6, true},
        {"down on the y axis", {Code::LEFT_ANALOG_STICK, XY::Y, true}, Device::LEFT_STICK_Y, 0.8, true},
        {"the other stick", {Code::RIGHT_ANALOG_STICK, XY::X, true}, Device::LEFT_STICK_X, 0.9, false},
        {"right stick", {Code::RIGHT_ANALOG_STICK, XY::Y, false}, Device::RIGHT_STICK_Y, -0.9, true},
        {"not a stick", {Code::A, XY::X, true}, Device::LEFT_STICK_X, 0.9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto binding = lang::make<PxMultiGamepadAnalogStick>(t.pad, c.input);
        // The stick's id is also kept in the plain input field shared by all bindings, which is
        // the field equals() compares.
        EXPECT_EQ(binding->input, c.input.id);
        t.set(c.control, c.value);
        EXPECT_EQ(binding->pressed(), c.pressed);
        // Centring the stick checks that the press ends and returns the axis to rest, because the
        // pad is shared by all cases.
        t.set(c.control, 0);
        EXPECT_FALSE(binding->pressed());
    }
    EXPECT_FALSE(lang::make<PxMultiGamepadAnalogStick>(nullptr, Stick{Code::LEFT_ANALOG_STICK, XY::X, true})->pressed());
}

// Both bindings watch the same axis in opposite directions. A move from 0 to 0.9 leaves the dead
// zone, but only the binding with the matching sign may report it.
TEST(PxMultiGamepadAnalogStick, JustPressedOnlyInTheUpdateTheAxisLeavesTheDeadZone) {
    auto t = gamepadtest::makePad(PxGamepadModel::XINPUT);
    using Device = platform::GameInputDevice;
    auto right = lang::make<PxMultiGamepadAnalogStick>(t.pad, Stick{Code::LEFT_ANALOG_STICK, XY::X, true});
    auto left = lang::make<PxMultiGamepadAnalogStick>(t.pad, Stick{Code::LEFT_ANALOG_STICK, XY::X, false});
    t.set(Device::LEFT_STICK_X, 0.9);
    EXPECT_TRUE(right->justPressed());
    EXPECT_FALSE(left->justPressed()) << "the axis moved, but the other way";
    // The axis moves again, from 0.9 to 0.95, but was already beyond the dead zone, so this is a
    // hold and not a new press.
    t.set(Device::LEFT_STICK_X, 0.95);
    EXPECT_FALSE(right->justPressed());
    EXPECT_TRUE(right->pressed());
}

// One-sided means that a's codes must all occur in b's list, while extra codes in b are ignored.
// Swapping a and b can therefore change the answer.
TEST(PxBaseMultiInput, EqualsIsOneSidedAndIgnoresTheDevice) {
    auto pad = gamepadtest::makePad(PxGamepadModel::XINPUT).pad;
    // The helpers cast to the base type so that one table can hold keys, buttons and sticks side
    // by side.
    auto key = [](std::int32_t input, Codes combos = nullptr, Codes forbiddens = nullptr) {
        return std::static_pointer_cast<PxBaseMultiInput>(lang::make<PxMultiKey>(input, combos, forbiddens));
    };
    auto button = [&](std::int32_t input, const std::shared_ptr<PxGamepad>& p = nullptr) {
        return std::static_pointer_cast<PxBaseMultiInput>(lang::make<PxMultiGamepad>(p, input));
    };
    auto stick = [&](XY axis, bool positive) {
        return std::static_pointer_cast<PxBaseMultiInput>(
            lang::make<PxMultiGamepadAnalogStick>(pad, Stick{Code::LEFT_ANALOG_STICK, axis, positive}));
    };
    struct Case {
        const char* label;
        std::shared_ptr<PxBaseMultiInput> a, b;
        bool equal;
    };
    // [2, 1, 1] lies within [1, 2] because each code is only looked up. A null list and an empty
    // one differ. The kind of binding counts even when the input codes agree, as in key(0) against
    // button(0). Two directions of one stick are equal, since the stick's id is the same and the
    // direction is not compared.
    const Case cases[] = {
        {"same key", key(13), key(13), true},
        {"other key", key(13), key(9), false},
        {"combos [1] within [1, 2]", key(9, list({1})), key(9, list({1, 2})), true},
        {"combos [1, 2] not within [1]", key(9, list({1, 2})), key(9, list({1})), false},
        {"order and repeats do not matter", key(9, list({2, 1, 1})), key(9, list({1, 2})), true},
        {"forbiddens null against []", key(9, nullptr, nullptr), key(9, nullptr, list({})), false},
        {"combos on one side only", key(9, list({16})), key(9), false},
        {"codes against an empty list", key(9, list({16})), key(9, list({})), false},
        {"key against button", key(0), button(0), false},
        {"button against stick", button(Code::LEFT_ANALOG_STICK), stick(XY::X, true), false},
        {"buttons of different pads", button(Code::A, pad), button(Code::A), true},
        {"stick directions of one axis", stick(XY::X, true), stick(XY::X, false), true},
        {"null", key(13), nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Only b may be null here, which gives false; a is the object the call is made on.
        EXPECT_EQ(c.a->equals(c.b), c.equal);
    }
}

}  // namespace
