#pragma once

#include "lang/Object.h"
#include "pxl/input/gamepad/PxAnalogToDigitalMode.h"

#include <cstdint>
#include <optional>

// One analog stick of a pad model: the raw ids of its two axes (+x right,
// +y down) and of the four direction buttons the pad presses while the stick
// is pushed past `digitalThreshold`. Made once at start-up by the id tables
// and shared, read-only, by every pad and mapping of the model.
class PxGamepadAnalogStick : public lang::Object {
    LANG_CLASS(PxGamepadAnalogStick, lang::Object)

public:
    // Optional parts of a stick; an absent one takes its field's default.
    struct Settings {
        std::optional<std::int32_t> up = std::nullopt;
        std::optional<std::int32_t> down = std::nullopt;
        std::optional<std::int32_t> left = std::nullopt;
        std::optional<std::int32_t> right = std::nullopt;
        std::optional<double> threshold = std::nullopt;
        std::optional<PxAnalogToDigitalMode> mode = std::nullopt;
    };

    std::int32_t x = 0;
    std::int32_t y = 0;
    // Direction ids; -1 for none.
    std::int32_t rawUp = -1;
    std::int32_t rawDown = -1;
    std::int32_t rawLeft = -1;
    std::int32_t rawRight = -1;
    // How far an axis (after any flip) must be pushed to press a direction.
    double digitalThreshold = 0.5;
    PxAnalogToDigitalMode mode = PxAnalogToDigitalMode::BOTH;

protected:
    PxGamepadAnalogStick() = default;
    void init(std::int32_t x_, std::int32_t y_, const std::optional<Settings>& settings = std::nullopt);
};
