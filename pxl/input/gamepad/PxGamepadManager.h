#pragma once

#include "lang/Object.h"
#include "pxl/input/IPxInputManager.h"
#include "pxl/input/gamepad/PxGamepadModel.h"
#include "pxl/util/PxSignal1.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Event;
class GameInput;
class GameInputDevice;
}  // namespace platform
class PxGamepad;

// The gamepads (PxG::gamepads): follows the platform's game-input hub, turns
// every connected device into a PxGamepad in the slot numbered by the
// device's position in the hub's list (the gamepad's id), finds the model
// from the device's name, tells listeners about connections, polls every
// pad once per step and answers questions across all pads.
class PxGamepadManager : public lang::Object, public IPxInputManager {
    LANG_CLASS(PxGamepadManager, lang::Object)

public:
    using Gamepad = std::shared_ptr<PxGamepad>;
    using GamepadSignal = PxSignal1<Gamepad>;

    // The one hub every manager listens to; made by initStatics.
    static std::shared_ptr<platform::GameInput> _gameInput;
    static void initStatics();

    // The first pad connected while none was. When that pad goes away the
    // remaining pad with the lowest id takes its place (null when none is
    // left), so it is null exactly when no pad is connected.
    Gamepad firstActive;
    // The pad most recently connected; null once that pad goes away.
    Gamepad lastActive;
    // When set, every pad uses it in place of its own dead zone.
    std::optional<double> globalDeadZone;
    // After a device has been added, with its pad.
    std::shared_ptr<GamepadSignal> deviceConnected;
    // While a pad is removed: out of its slot, not yet destroyed.
    std::shared_ptr<GamepadSignal> deviceDisconnected;
    // Slot i holds the pad with id i; removed pads leave null; never
    // shrinks. Null after destroy.
    std::shared_ptr<std::vector<Gamepad>> _gamepads;
    // The connected pads in order of arrival; a new pad takes the first null
    // entry, a removed one leaves null.
    std::vector<Gamepad> _activeGamepads;

    // The number of occupied slots.
    std::int32_t get_numActiveGamepads() const;
    // The pad with that id; null for an empty or missing slot.
    Gamepad getByID(std::int32_t id) const;

    // Enables the device and gives it a pad in the slot of its position in
    // the hub's list (nothing when it is not listed); announces the pad.
    void addGamepad(const std::shared_ptr<platform::GameInputDevice>& device);
    // Removes every pad bound to the device.
    void removeGamepad(const std::shared_ptr<platform::GameInputDevice>& device);
    // Empties the slot: announces the pad's removal, then destroys it.
    void removeByID(std::int32_t id);
    // The pad in the slot, made with the model when the slot is empty; it
    // becomes lastActive (and firstActive when there is none).
    Gamepad createByID(std::int32_t id, PxGamepadModel model);
    // The device's position in the hub's list; -1 when absent or null.
    std::int32_t findGamepadIndex(const std::shared_ptr<platform::GameInputDevice>& device) const;
    // The model a device name stands for (lower-cased, "-" and "_" removed,
    // then searched for the models' name parts in a fixed order); UNKNOWN
    // for none or for no name.
    static PxGamepadModel getModelFromDeviceName(const std::optional<std::string>& name);

    // The first pad, by slot, with any button pressed; null when none.
    Gamepad getFirstActiveGamepad() const;
    // Whether some pad has the input (a logical code, or -2 any, -1 none)
    // in the status; false with no pads.
    bool anyHasState(std::int32_t inputID, std::int32_t state) const;

    // Polls every pad.
    void update() override;
    // Resets every pad.
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    // Destroys every pad and stops following the hub; the manager must not
    // be used afterwards. Announces nothing.
    void destroy() override;

    void onDeviceAdded(platform::Event& event);
    void onDeviceRemoved(platform::Event& event);

protected:
    PxGamepadManager() = default;
    void init();

private:
    void listen(bool add);
};
