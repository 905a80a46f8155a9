#pragma once

#include "lang/Object.h"
#include "pxl/input/gamepad/PxGamepadAttachment.h"
#include "pxl/input/gamepad/PxGamepadDeadZoneMode.h"
#include "pxl/input/gamepad/PxGamepadModel.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class GameInputDevice;
}  // namespace platform
class PxGamepadAnalogList;
class PxGamepadAnalogStick;
class PxGamepadButton;
class PxGamepadButtonList;
class PxGamepadManager;
class PxGamepadMapping;
class PxGamepadMotionValueList;
class PxGamepadPointerValueList;

// One connected game controller. Each step it polls every control of its
// platform device into a button per control index (the raw id), turns the
// sticks' movement into presses of their direction buttons, and answers
// every question by logical input code (PxGamepadInputCode) through the
// mapping of its model. Made, polled, reset and destroyed by the gamepad
// manager only.
class PxGamepad : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxGamepad, lang::Object)

public:
    using Stick = std::shared_ptr<const PxGamepadAnalogStick>;
    using Button = std::shared_ptr<PxGamepadButton>;

    // The slot in the manager.
    std::int32_t id = 0;
    // The model in use; write it through set_model.
    PxGamepadModel model = PxGamepadModel::XINPUT;
    // The model given at construction; set_model leaves it.
    PxGamepadModel detectedModel = PxGamepadModel::XINPUT;
    // Translates codes to raw ids; replaced whenever the model is set.
    std::shared_ptr<PxGamepadMapping> mapping;
    // True from construction until destroy.
    bool connected = false;
    // What is plugged into the pad; the mapping is made with it.
    PxGamepadAttachment attachment = PxGamepadAttachment::NONE;
    PxGamepadDeadZoneMode deadZoneMode = PxGamepadDeadZoneMode::INDEPENDENT_AXES;
    // Status lists (1, 0, 2, -1) and value lists; each refers back to the pad.
    std::shared_ptr<PxGamepadButtonList> pressed;
    std::shared_ptr<PxGamepadButtonList> released;
    std::shared_ptr<PxGamepadButtonList> justPressed;
    std::shared_ptr<PxGamepadButtonList> justReleased;
    std::shared_ptr<PxGamepadAnalogList> analog;
    std::shared_ptr<PxGamepadMotionValueList> motion;
    std::shared_ptr<PxGamepadPointerValueList> pointer;
    // Six values, 0 at construction and after reset; nothing else writes them.
    // Null after destroy.
    std::shared_ptr<std::vector<double>> axis;
    // The pad's own dead zone.
    double _deadZone = 0.15;
    // The platform device polled; null until the manager assigns it.
    std::shared_ptr<platform::GameInputDevice> _device;
    // One button per raw id, made on first use; gaps are null. Null after
    // destroy.
    std::shared_ptr<std::vector<Button>> buttons;
    // The manager that made the pad (not owned); cleared by destroy.
    std::weak_ptr<PxGamepadManager> manager;

    // The device's name; empty without a device or when it reports none.
    std::string get_name() const;
    // The manager's globalDeadZone when set, else the pad's own.
    double get_deadZone() const;

    // Stores the model and replaces the mapping; buttons keep their states.
    PxGamepadModel set_model(PxGamepadModel value);
    // A new mapping of the model's class, made with the current attachment
    // (XInput's for XINPUT and UNKNOWN).
    std::shared_ptr<PxGamepadMapping> createMappingForModel(PxGamepadModel value) const;

    // Polls the device (nothing without one) and advances every button. A
    // button (not a stick axis) pressed and let go between two polls reads
    // just pressed for one update and just released in the next.
    void update();
    // Every button released at once (values kept); axis back to zeros.
    void reset();
    // Disconnected; buttons, axis and manager dropped. Must not be updated
    // or reset afterwards.
    void destroy() override;

    // Null for -1; the button under the raw id, made and kept on first use;
    // a new, unkept button for any other negative id.
    Button getButton(std::int32_t rawID);
    // The button under the raw id; null when there is none. Never makes one.
    Button buttonAt(std::int32_t rawID) const;

    // ANY (-2): anyButton(status); NONE (-1): its negation; otherwise the
    // button under the code's raw id has the status (false when there is
    // none). Never makes a button.
    bool checkStatus(std::int32_t code, std::int32_t status) const;
    // True at the first code of the list that passes checkStatus; false for
    // a null or empty list.
    bool checkButtonArrayState(const std::shared_ptr<std::vector<std::int32_t>>& codes, std::int32_t status) const;
    bool checkButtonArrayState(const std::vector<std::int32_t>& codes, std::int32_t status) const;
    // Whether any button has the status (default pressed).
    bool anyButton(std::int32_t status = 1) const;
    // Whether any button is pressed: a pushed stick axis counts too.
    bool anyInput() const;

    // The current value of a device control, no dead zone; negated for a
    // flipped stick axis. 0 for -1, without an enabled device, for an index
    // outside the device's controls, and for a stick's direction id.
    double getAxisValue(std::int32_t rawID) const;
    bool isAxisForAnalogStick(std::int32_t rawID) const;
    // The value of a logical axis with the dead zone per axis (strictly
    // greater than the dead zone, else 0).
    double getAxis(std::int32_t code) const;
    // A stick's values by the dead-zone mode; 0 for a null stick. Values
    // beyond the dead zone are not rescaled.
    double getAnalogXAxisValue(const Stick& stick) const;
    double getAnalogYAxisValue(const Stick& stick) const;
    // The same as getAnalogYAxisValue: the dead zone applies.
    double getYAxisRaw(const Stick& stick) const;
    double getAnalogAxisValueIndependent(std::int32_t rawID) const;
    double getAnalogAxisValueCircular(const Stick& stick, std::int32_t rawID) const;

    // Presses and releases the direction buttons of the stick that owns
    // the axis, for a move from oldValue to newValue.
    void handleAxisMove(std::int32_t rawAxis, double newValue, double oldValue);
    void handleAxisMoveSub(const Stick& stick, std::int32_t rawAxis, double value, double oldValue, double sign = 1.0);

protected:
    PxGamepad() = default;
    void init(std::int32_t id_, const std::shared_ptr<PxGamepadManager>& manager,
              std::optional<PxGamepadModel> model_ = std::nullopt,
              std::optional<PxGamepadAttachment> attachment_ = std::nullopt);

private:
    // Whether the raw id is a direction of one of the mapping's sticks: such
    // an id belongs to the stick, also where it equals a device control's
    // index (the extra button, 21, on layouts whose left stick points up
    // there); that control is then not read.
    bool isStickDirection(std::int32_t rawID) const;
};
