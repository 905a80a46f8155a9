#pragma once

#include <cstdint>

// Every named logical gamepad input as ENTRY(name, code). Codes 22 to 25
// have no name. The stick directions run up, right, down, left.
#define PXL_GAMEPAD_INPUT_CODES(ENTRY) \
    ENTRY(A, 0) \
    ENTRY(B, 1) \
    ENTRY(X, 2) \
    ENTRY(Y, 3) \
    ENTRY(LEFT_SHOULDER, 4) \
    ENTRY(RIGHT_SHOULDER, 5) \
    ENTRY(BACK, 6) \
    ENTRY(START, 7) \
    ENTRY(LEFT_STICK_CLICK, 8) \
    ENTRY(RIGHT_STICK_CLICK, 9) \
    ENTRY(GUIDE, 10) \
    ENTRY(DPAD_UP, 11) \
    ENTRY(DPAD_DOWN, 12) \
    ENTRY(DPAD_LEFT, 13) \
    ENTRY(DPAD_RIGHT, 14) \
    ENTRY(LEFT_TRIGGER_BUTTON, 15) \
    ENTRY(RIGHT_TRIGGER_BUTTON, 16) \
    ENTRY(LEFT_TRIGGER, 17) \
    ENTRY(RIGHT_TRIGGER, 18) \
    ENTRY(LEFT_ANALOG_STICK, 19) \
    ENTRY(RIGHT_ANALOG_STICK, 20) \
    ENTRY(DPAD, 21) \
    ENTRY(TILT_PITCH, 26) \
    ENTRY(TILT_ROLL, 27) \
    ENTRY(POINTER_X, 28) \
    ENTRY(POINTER_Y, 29) \
    ENTRY(EXTRA_0, 30) \
    ENTRY(EXTRA_1, 31) \
    ENTRY(EXTRA_2, 32) \
    ENTRY(EXTRA_3, 33) \
    ENTRY(LEFT_STICK_DIGITAL_UP, 34) \
    ENTRY(LEFT_STICK_DIGITAL_RIGHT, 35) \
    ENTRY(LEFT_STICK_DIGITAL_DOWN, 36) \
    ENTRY(LEFT_STICK_DIGITAL_LEFT, 37) \
    ENTRY(RIGHT_STICK_DIGITAL_UP, 38) \
    ENTRY(RIGHT_STICK_DIGITAL_RIGHT, 39) \
    ENTRY(RIGHT_STICK_DIGITAL_DOWN, 40) \
    ENTRY(RIGHT_STICK_DIGITAL_LEFT, 41)

// The logical gamepad inputs by which the whole engine names a button, an
// axis or a stick, whatever the model: each pad's mapping turns a code into
// the raw id of that model's control. Plain integers; ANY and NONE are
// meaningful only in status tests.
struct PxGamepadInputCode {
    static constexpr std::int32_t ANY = -2;
    static constexpr std::int32_t NONE = -1;
#define PXL_GAMEPAD_CODE_CONSTANT(name, code) static constexpr std::int32_t name = code;
    PXL_GAMEPAD_INPUT_CODES(PXL_GAMEPAD_CODE_CONSTANT)
#undef PXL_GAMEPAD_CODE_CONSTANT
    // The highest code; every mapping answers -1 above it.
    static constexpr std::int32_t MAX = 41;
};
