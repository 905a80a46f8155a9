#pragma once

#include "lang/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class GameInputControl;

// One game controller as the hub reports it: its name, whether a reader has
// enabled it, and its controls in one fixed order that every device shares,
// whatever its make:
//   0-5   axes: left stick x, left stick y, right stick x, right stick y
//         (-1..1, +y down), left trigger, right trigger (0..1);
//   6-20  buttons: A, B, X, Y, back, guide, start, left stick, right stick,
//         left shoulder, right shoulder, d-pad up, down, left, right;
//   21    the one extra button (share, capture, microphone), only on
//         devices that have it.
// No device has a control above 21.
class GameInputDevice : public lang::Object {
    LANG_CLASS(GameInputDevice, lang::Object)
public:
    static constexpr int LEFT_STICK_X = 0;
    static constexpr int LEFT_STICK_Y = 1;
    static constexpr int RIGHT_STICK_X = 2;
    static constexpr int RIGHT_STICK_Y = 3;
    static constexpr int LEFT_TRIGGER = 4;
    static constexpr int RIGHT_TRIGGER = 5;
    static constexpr int BUTTON_A = 6;
    static constexpr int BUTTON_B = 7;
    static constexpr int BUTTON_X = 8;
    static constexpr int BUTTON_Y = 9;
    static constexpr int BUTTON_BACK = 10;
    static constexpr int BUTTON_GUIDE = 11;
    static constexpr int BUTTON_START = 12;
    static constexpr int BUTTON_LEFT_STICK = 13;
    static constexpr int BUTTON_RIGHT_STICK = 14;
    static constexpr int BUTTON_LEFT_SHOULDER = 15;
    static constexpr int BUTTON_RIGHT_SHOULDER = 16;
    static constexpr int DPAD_UP = 17;
    static constexpr int DPAD_DOWN = 18;
    static constexpr int DPAD_LEFT = 19;
    static constexpr int DPAD_RIGHT = 20;
    static constexpr int BUTTON_EXTRA = 21;
    // Controls of a device without the extra button.
    static constexpr int STANDARD_CONTROLS = 21;

    // The device's product name; absent when it reports none.
    std::optional<std::string> name;
    // Unique among the devices connected during the run.
    std::string id;
    // Readers set it when they take the device; the hub itself never looks
    // at it.
    bool enabled = false;

    int numControls() const { return static_cast<int>(_controls.size()); }
    // The control at `index`; null outside 0..numControls() - 1.
    std::shared_ptr<GameInputControl> getControlAt(int index) const;
    // Writes a control's value; nothing for an index outside the list.
    void setControlValue(int index, double value);

protected:
    void init(std::optional<std::string> name_ = std::nullopt, bool hasExtraButton = false, std::string id_ = "");

private:
    std::vector<std::shared_ptr<GameInputControl>> _controls;
};

}  // namespace platform
