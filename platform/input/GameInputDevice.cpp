/*
 * Builds the fixed control list once in init, so an index means the same control on every device,
 * and passes reads and writes through one bounds check in getControlAt.
 */
#include "platform/input/GameInputDevice.h"

#include "lang/ClassInfo.h"
#include "platform/input/GameInputControl.h"

namespace platform {

LANG_DEFINE_CLASS(GameInputDevice, "platform.GameInputDevice", nullptr)

void GameInputDevice::init(std::optional<std::string> name_, bool hasExtraButton, std::string id_) {
    Super::init();
    name = std::move(name_);
    id = std::move(id_);
    enabled = false;
    // 22 controls with the extra button, else 21.
    int count = hasExtraButton ? BUTTON_EXTRA + 1 : STANDARD_CONTROLS;
    _controls.clear();
    for (int i = 0; i < count; ++i) {
        if (i <= RIGHT_TRIGGER) {
            double min = i < LEFT_TRIGGER ? -1 : 0;
            _controls.push_back(lang::make<GameInputControl>("AXIS_" + std::to_string(i), min, 1.0));
        } else {
            // Numbering carries on from the axes, so the first button is "BUTTON_6".
            _controls.push_back(lang::make<GameInputControl>("BUTTON_" + std::to_string(i), 0.0, 1.0));
        }
    }
}

std::shared_ptr<GameInputControl> GameInputDevice::getControlAt(int index) const {
    if (index < 0 || index >= numControls()) return nullptr;
    return _controls[static_cast<std::size_t>(index)];
}

void GameInputDevice::setControlValue(int index, double value) {
    // An index past the end finds no control, so writing BUTTON_EXTRA to a device without it does
    // nothing.
    if (auto control = getControlAt(index)) control->setValue(value);
}

}  // namespace platform
