/*
 * Models one gamepad: control values from the device become button states, and the mapping for the
 * pad's model translates input codes into raw ids. update reads the controls, presses or releases
 * the button with the same raw id, and lets stick axes drive extra direction buttons past a
 * threshold; then it advances the buttons. Status queries read those buttons, while axis queries
 * read the device directly and apply the dead zone.
 */
#include "pxl/input/gamepad/PxGamepad.h"

#include "lang/ClassInfo.h"
#include "platform/input/GameInputControl.h"
#include "platform/input/GameInputDevice.h"
#include "pxl/input/gamepad/PxGamepadAnalogStick.h"
#include "pxl/input/gamepad/PxGamepadButton.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/PxGamepadManager.h"
#include "pxl/input/gamepad/lists/PxGamepadAnalogList.h"
#include "pxl/input/gamepad/lists/PxGamepadButtonList.h"
#include "pxl/input/gamepad/lists/PxGamepadMotionValueList.h"
#include "pxl/input/gamepad/lists/PxGamepadPointerValueList.h"
#include "pxl/input/gamepad/mappings/LogitechMapping.h"
#include "pxl/input/gamepad/mappings/MFiMapping.h"
#include "pxl/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "pxl/input/gamepad/mappings/OUYAMapping.h"
#include "pxl/input/gamepad/mappings/PS4Mapping.h"
#include "pxl/input/gamepad/mappings/PSVitaMapping.h"
#include "pxl/input/gamepad/mappings/SwitchJoyconLeftMapping.h"
#include "pxl/input/gamepad/mappings/SwitchJoyconRightMapping.h"
#include "pxl/input/gamepad/mappings/SwitchProMapping.h"
#include "pxl/input/gamepad/mappings/WiiRemoteMapping.h"
#include "pxl/input/gamepad/mappings/XInputMapping.h"

#include <cmath>

LANG_DEFINE_CLASS(PxGamepad, "pxl.input.gamepad.PxGamepad", [](lang::ClassInfo& c) {
    c.field("id", &PxGamepad::id);
    c.field("connected", &PxGamepad::connected);
    c.accessor("name", &PxGamepad::get_name);
    c.accessor("deadZone", &PxGamepad::get_deadZone);
})

void PxGamepad::init(std::int32_t id_, const std::shared_ptr<PxGamepadManager>& manager_,
                     std::optional<PxGamepadModel> model_, std::optional<PxGamepadAttachment> attachment_) {
    Super::init();
    buttons = std::make_shared<std::vector<Button>>();
    _deadZone = 0.15;
    axis = std::make_shared<std::vector<double>>(6, 0.0);
    connected = true;
    deadZoneMode = PxGamepadDeadZoneMode::INDEPENDENT_AXES;
    id = id_;
    manager = manager_;
    auto self = lang::self(this);
    // The number is the status a list asks for: 1 pressed, 0 released, 2 just pressed, -1 just
    // released.
    pressed = lang::make<PxGamepadButtonList>(1, self);
    released = lang::make<PxGamepadButtonList>(0, self);
    justPressed = lang::make<PxGamepadButtonList>(2, self);
    justReleased = lang::make<PxGamepadButtonList>(-1, self);
    analog = lang::make<PxGamepadAnalogList>(self);
    motion = lang::make<PxGamepadMotionValueList>(self);
    pointer = lang::make<PxGamepadPointerValueList>(self);
    PxGamepadModel m = model_.value_or(PxGamepadModel::XINPUT);
    // Must be set before set_model, which passes the attachment to the mapping it creates.
    attachment = attachment_.value_or(PxGamepadAttachment::NONE);
    set_model(m);
    detectedModel = m;
}

std::string PxGamepad::get_name() const { return _device && _device->name ? *_device->name : std::string(); }

double PxGamepad::get_deadZone() const {
    auto m = manager.lock();
    // A global dead zone on the manager overrides the pad's own, which applies again once the
    // manager is gone.
    return m && m->globalDeadZone ? *m->globalDeadZone : _deadZone;
}

PxGamepadModel PxGamepad::set_model(PxGamepadModel value) {
    model = value;
    mapping = createMappingForModel(value);
    return value;
}

std::shared_ptr<PxGamepadMapping> PxGamepad::createMappingForModel(PxGamepadModel value) const {
    switch (value) {
        case PxGamepadModel::LOGITECH: return lang::make<LogitechMapping>(attachment);
        case PxGamepadModel::OUYA: return lang::make<OUYAMapping>(attachment);
        case PxGamepadModel::PS4: return lang::make<PS4Mapping>(attachment);
        case PxGamepadModel::PSVITA: return lang::make<PSVitaMapping>(attachment);
        case PxGamepadModel::MAYFLASH_WII_REMOTE: return lang::make<MayflashWiiRemoteMapping>(attachment);
        case PxGamepadModel::WII_REMOTE: return lang::make<WiiRemoteMapping>(attachment);
        case PxGamepadModel::MFI: return lang::make<MFiMapping>(attachment);
        case PxGamepadModel::SWITCH_PRO: return lang::make<SwitchProMapping>(attachment);
        case PxGamepadModel::SWITCH_JOYCON_LEFT: return lang::make<SwitchJoyconLeftMapping>(attachment);
        case PxGamepadModel::SWITCH_JOYCON_RIGHT: return lang::make<SwitchJoyconRightMapping>(attachment);
        case PxGamepadModel::XINPUT:
        case PxGamepadModel::UNKNOWN: break;
    }
    // XINPUT and UNKNOWN end here, as does a value outside the enumeration, so the pad gets a
    // mapping in each case.
    return lang::make<XInputMapping>(attachment);
}

void PxGamepad::update() {
    if (!_device || !buttons) return;
    double deadZone = get_deadZone();
    for (int i = 0, count = _device->numControls(); i < count; ++i) {
        // Direction buttons are driven by handleAxisMove; reading a control with the same raw id
        // here would overwrite their state.
        if (isStickDirection(i)) continue;
        auto control = _device->getControlAt(i);
        double v = control ? control->value : 0;
        const double farthest = control ? control->takeFarthest() : 0;
        Button button = getButton(i);
        const bool stick = isAxisForAnalogStick(i);
        // Has to run before the stored value is replaced, since the old value is what tells a
        // threshold crossing from a held stick.
        if (stick) handleAxisMove(i, v, button->value);
        // The comparisons below are strict: with a dead zone of 0.15 and no larger peak, 0.1
        // releases and 0.2 presses, while exactly 0.15 leaves the button as it was.
        button->value = v;
        // A button pressed and let go since the last update still counts as
        // down for this one: it reads just pressed now, just released next.
        if (!stick && std::fabs(v) < deadZone && std::fabs(farthest) > deadZone)
            button->press();
        else if (std::fabs(v) < deadZone)
            button->release();
        else if (std::fabs(v) > deadZone)
            button->press();
    }
    // Waits for the whole loop, because an axis may press direction buttons whose slots lie before
    // or after its own.
    for (const auto& button : *buttons)
        if (button) button->update();
}

// Button objects are reset in place rather than replaced, so pointers obtained from getButton stay
// current.
void PxGamepad::reset() {
    if (buttons)
        for (const auto& button : *buttons)
            if (button) button->reset();
    if (axis) std::fill(axis->begin(), axis->end(), 0.0);
}

void PxGamepad::destroy() {
    connected = false;
    // Without a button list, update returns at once and buttonAt finds nothing.
    buttons = nullptr;
    axis = nullptr;
    manager.reset();
}

// Creates slots on demand: id 17 on an empty list resizes it to 18 slots and fills only the last.
// Negative ids other than -1, and ids from 0 up after destroy, get a button that is not stored, so
// update does not advance it.
PxGamepad::Button PxGamepad::getButton(std::int32_t rawID) {
    if (rawID == -1) return nullptr;
    if (rawID < 0 || !buttons) return lang::make<PxGamepadButton>(rawID);
    auto index = static_cast<std::size_t>(rawID);
    if (index >= buttons->size()) buttons->resize(index + 1);
    // Taken after the resize, which may move the storage.
    auto& slot = (*buttons)[index];
    if (!slot) slot = lang::make<PxGamepadButton>(rawID);
    return slot;
}

// Returns null where getButton would create a slot, so status queries do not grow the list.
PxGamepad::Button PxGamepad::buttonAt(std::int32_t rawID) const {
    // Compared unsigned, so -1 and every negative id fall outside.
    if (!buttons || static_cast<std::uint32_t>(rawID) >= buttons->size()) return nullptr;
    return (*buttons)[static_cast<std::size_t>(rawID)];
}

bool PxGamepad::checkStatus(std::int32_t code, std::int32_t status) const {
    if (code == PxGamepadInputCode::ANY) return anyButton(status);
    // The negation of ANY for the same status: with PRESSED it holds while no button is pressed.
    if (code == PxGamepadInputCode::NONE) return !anyButton(status);
    if (!mapping) return false;
    // A raw id of -1, or a button whose slot has not been made yet, gives null and so answers
    // false for every status, released included.
    Button button = buttonAt(mapping->getRawID(code));
    return button && button->hasState(status);
}

bool PxGamepad::checkButtonArrayState(const std::shared_ptr<std::vector<std::int32_t>>& codes,
                                      std::int32_t status) const {
    return codes && checkButtonArrayState(*codes, status);
}

bool PxGamepad::checkButtonArrayState(const std::vector<std::int32_t>& codes, std::int32_t status) const {
    for (std::int32_t code : codes)
        if (checkStatus(code, status)) return true;
    return false;
}

// The list also holds the slots of stick axes and stick directions, so a stick pushed past the
// dead zone counts as a pressed button.
bool PxGamepad::anyButton(std::int32_t status) const {
    if (!buttons) return false;
    for (const auto& button : *buttons)
        if (button && button->hasState(status)) return true;
    return false;
}

bool PxGamepad::anyInput() const { return anyButton(1); }

// Reads the device rather than the button slot, and leaves the dead zone to its callers.
double PxGamepad::getAxisValue(std::int32_t rawID) const {
    if (rawID == -1 || !_device || !_device->enabled || isStickDirection(rawID)) return 0;
    auto control = _device->getControlAt(rawID);
    if (!control) return 0;
    double v = control->value;
    // handleAxisMove applies the same flip, which keeps the direction buttons in agreement with
    // the analog values. The value stored in the button stays unflipped.
    if (isAxisForAnalogStick(rawID) && mapping && mapping->isAxisFlipped(rawID)) v = -v;
    return v;
}

bool PxGamepad::isAxisForAnalogStick(std::int32_t rawID) const {
    if (!mapping) return false;
    for (const Stick& stick : {mapping->leftStick, mapping->rightStick})
        if (stick && (rawID == stick->x || rawID == stick->y)) return true;
    return false;
}

bool PxGamepad::isStickDirection(std::int32_t rawID) const {
    // Negative ids are refused first, so that a direction left at -1 cannot match.
    if (!mapping || rawID < 0) return false;
    for (const Stick& stick : {mapping->leftStick, mapping->rightStick})
        if (stick && (rawID == stick->rawUp || rawID == stick->rawDown || rawID == stick->rawLeft ||
                      rawID == stick->rawRight))
            return true;
    return false;
}

double PxGamepad::getAxis(std::int32_t code) const {
    std::int32_t raw = mapping ? mapping->getRawID(code) : -1;
    double v = raw == -1 ? 0.0 : getAxisValue(raw);
    // Values beyond the dead zone pass unscaled: with 0.15, 0.1 reads 0 and 0.2 reads 0.2.
    return std::fabs(v) > get_deadZone() ? v : 0.0;
}

double PxGamepad::getAnalogXAxisValue(const Stick& stick) const {
    if (!stick) return 0;
    return deadZoneMode == PxGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->x)
                                                           : getAnalogAxisValueIndependent(stick->x);
}

double PxGamepad::getAnalogYAxisValue(const Stick& stick) const {
    if (!stick) return 0;
    return deadZoneMode == PxGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->y)
                                                           : getAnalogAxisValueIndependent(stick->y);
}

// The dead zone and flip are applied here too.
double PxGamepad::getYAxisRaw(const Stick& stick) const { return getAnalogYAxisValue(stick); }

double PxGamepad::getAnalogAxisValueIndependent(std::int32_t rawID) const {
    double v = getAxisValue(rawID);
    return std::fabs(v) > get_deadZone() ? v : 0.0;
}

double PxGamepad::getAnalogAxisValueCircular(const Stick& stick, std::int32_t rawID) const {
    if (!stick) return 0;
    double x = stick->x == -1 ? 0.0 : getAxisValue(stick->x);
    double y = stick->y == -1 ? 0.0 : getAxisValue(stick->y);
    // The distance from the centre is tested, not each axis: with a dead zone of 0.15, x and y at
    // 0.12 give about 0.17, so both are reported, where the independent mode gives 0 for each.
    double length = std::sqrt(x * x + y * y);
    return length > get_deadZone() && rawID != -1 ? getAxisValue(rawID) : 0.0;
}

void PxGamepad::handleAxisMove(std::int32_t rawAxis, double newValue, double oldValue) {
    if (!mapping) return;
    // Both values are flipped, so the crossing test compares them in the same orientation.
    if (mapping->isAxisFlipped(rawAxis)) {
        newValue = -newValue;
        oldValue = -oldValue;
    }
    const Stick& left = mapping->leftStick;
    // update passes only axes that belong to a stick, so one that is not the left stick's is the
    // right stick's.
    Stick stick = left && (rawAxis == left->x || rawAxis == left->y) ? left : mapping->rightStick;
    if (!stick || stick->mode == PxAnalogToDigitalMode::ONLY_ANALOG) return;
    // Both directions are tested, because a jump from one side to the other must release one
    // button and press its opposite in the same update.
    handleAxisMoveSub(stick, rawAxis, newValue, oldValue, 1.0);
    handleAxisMoveSub(stick, rawAxis, newValue, oldValue, -1.0);
}

void PxGamepad::handleAxisMoveSub(const Stick& stick, std::int32_t rawAxis, double value, double oldValue,
                                  double sign) {
    if (!stick) return;
    // The sign lets one comparison serve both directions: with a threshold of 0.5, x going from
    // 0.2 to -0.7 becomes -0.2 to 0.7 in the negative pass and presses rawLeft.
    value *= sign;
    oldValue *= sign;
    // Negative x selects left and negative y up; a direction of -1 makes getButton return null, so
    // nothing is pressed.
    std::int32_t direction = -1;
    if (rawAxis == stick->x)
        direction = sign < 0 ? stick->rawLeft : stick->rawRight;
    else if (rawAxis == stick->y)
        direction = sign < 0 ? stick->rawUp : stick->rawDown;
    double t = stick->digitalThreshold;
    // Acts on a crossing only, so a stick held beyond the threshold causes no further presses.
    if (value > t && oldValue <= t) {
        if (auto button = getButton(direction)) button->press();
    } else if (value <= t && oldValue > t) {
        if (auto button = getButton(direction)) button->release();
    }
}
