/*
 * Builds controller events that neither bubble nor can be cancelled: init fixes both flags, so
 * clone passes just the type and the shared device.
 */
#include "platform/events/GameInputEvent.h"

#include "lang/ClassInfo.h"
#include "platform/input/GameInputDevice.h"

namespace platform {

LANG_DEFINE_CLASS(GameInputEvent, "platform.GameInputEvent", nullptr)

void GameInputEvent::init(std::string type_, std::shared_ptr<GameInputDevice> device_) {
    Super::init(std::move(type_), false, false);
    device = std::move(device_);
}

std::shared_ptr<Event> GameInputEvent::clone() const { return lang::make<GameInputEvent>(type, device); }

}  // namespace platform
