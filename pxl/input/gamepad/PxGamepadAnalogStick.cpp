/*
 * Builds a stick from its two axis ids and optional settings, giving each absent part a default.
 */
#include "pxl/input/gamepad/PxGamepadAnalogStick.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(PxGamepadAnalogStick, "pxl.input.gamepad.PxGamepadAnalogStick", nullptr)

void PxGamepadAnalogStick::init(std::int32_t x_, std::int32_t y_, const std::optional<Settings>& settings) {
    Super::init();
    x = x_;
    y = y_;
    // With no settings at all, the four directions become -1, the threshold 0.5 and the mode BOTH.
    Settings s = settings.value_or(Settings{});
    rawUp = s.up.value_or(-1);
    rawDown = s.down.value_or(-1);
    rawLeft = s.left.value_or(-1);
    rawRight = s.right.value_or(-1);
    digitalThreshold = s.threshold.value_or(0.5);
    mode = s.mode.value_or(PxAnalogToDigitalMode::BOTH);
}
