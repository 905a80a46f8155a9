#pragma once

#include "platform/input/GameInputDevice.h"
#include "pxl/input/gamepad/PxGamepad.h"
#include "pxl/input/gamepad/PxGamepadAttachment.h"
#include "pxl/input/gamepad/PxGamepadManager.h"
#include "pxl/input/gamepad/PxGamepadModel.h"

#include <memory>
#include <optional>
#include <string>

namespace gamepadtest {

// A device in the platform's control order, enabled, with or without the
// extra button (control 21).
inline std::shared_ptr<platform::GameInputDevice> makeDevice(std::optional<std::string> name = "Test Pad",
                                                             bool extraButton = true) {
    auto device = lang::make<platform::GameInputDevice>(std::move(name), extraButton);
    device->enabled = true;
    return device;
}

// A pad of `model` reading a fresh device, outside any manager.
struct TestPad {
    std::shared_ptr<platform::GameInputDevice> device;
    std::shared_ptr<PxGamepad> pad;

    // Sets one control's value and runs one pad update.
    void set(int control, double value) {
        device->setControlValue(control, value);
        pad->update();
    }
};

inline TestPad makePad(PxGamepadModel model, bool extraButton = true,
                       std::optional<PxGamepadAttachment> attachment = std::nullopt) {
    TestPad t;
    t.device = makeDevice("Test Pad", extraButton);
    t.pad = lang::make<PxGamepad>(0, nullptr, model, attachment);
    t.pad->_device = t.device;
    return t;
}

}  // namespace gamepadtest
