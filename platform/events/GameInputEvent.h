#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace platform {

class GameInputDevice;

// A game controller connected to or disconnected from the machine.
class GameInputEvent : public Event {
    LANG_CLASS(GameInputEvent, Event)
public:
    static constexpr const char* DEVICE_ADDED = "deviceAdded";
    static constexpr const char* DEVICE_REMOVED = "deviceRemoved";

    std::shared_ptr<GameInputDevice> device;

    std::shared_ptr<Event> clone() const override;

protected:
    void init(std::string type_, std::shared_ptr<GameInputDevice> device_ = nullptr);
};

}  // namespace platform
