#pragma once

#include "platform/events/EventDispatcher.h"

#include <memory>

namespace platform {

class GameInputDevice;

// The game-input hub: the list of connected game controllers, and the
// "deviceAdded" and "deviceRemoved" events (GameInputEvent) that every
// GameInput object receives when the list changes.
//
// A device keeps its position for as long as it is connected: a removed
// device leaves an empty position (getDeviceAt gives null there) and a new
// device takes the first empty position, else the end. So the position of
// a connected device never changes, and readers may use it as the device's
// number. Trailing empty positions are dropped.
//
// The machine's controllers reach the list through GameControllers while a
// window runs the event loop; code (tests, tools) can add and remove devices
// of its own through the same functions, with the same events.
class GameInput : public EventDispatcher {
    LANG_CLASS(GameInput, EventDispatcher)
public:
    // The length of the device list, empty positions included.
    static int numDevices();
    // The device at `position`; null for an empty or missing position.
    static std::shared_ptr<GameInputDevice> getDeviceAt(int position);

    // Lists the device, then sends "deviceAdded" to every GameInput object.
    // A device already listed, or null, changes nothing.
    static void addDevice(const std::shared_ptr<GameInputDevice>& device);
    // Takes the device out of the list, then sends "deviceRemoved" to every
    // GameInput object. A device not listed, or null, changes nothing.
    static void removeDevice(const std::shared_ptr<GameInputDevice>& device);

protected:
    void init();
};

}  // namespace platform
