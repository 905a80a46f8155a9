/*
 * Two process-wide lists do the work: slots holding the devices, and weak references to the hub
 * objects to be told of changes. Each change edits the slots first and broadcasts afterwards, so a
 * listener that reads the list sees the new state. Neither list has a lock, so all calls belong on
 * one thread.
 */
#include "platform/input/GameInput.h"

#include "lang/ClassInfo.h"
#include "platform/input/GameInputDevice.h"
#include "platform/events/GameInputEvent.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

std::vector<std::shared_ptr<GameInputDevice>>& deviceList() {
    static std::vector<std::shared_ptr<GameInputDevice>> devices;
    return devices;
}

std::vector<std::weak_ptr<GameInput>>& hubs() {
    static std::vector<std::weak_ptr<GameInput>> list;
    return list;
}

// Sends the event to every live hub object; objects made or dropped by a
// listener meanwhile are not visited twice or after they are gone.
void broadcast(const char* type, const std::shared_ptr<GameInputDevice>& device) {
    auto& list = hubs();
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& weak) { return weak.expired(); }),
               list.end());
    // A listener may create a GameInput, whose init appends to hubs() and can reallocate it, so
    // the loop walks a copy.
    std::vector<std::weak_ptr<GameInput>> targets = list;
    for (const auto& weak : targets)
        if (auto hub = weak.lock()) hub->dispatchEvent(lang::make<GameInputEvent>(type, device));
}

}  // namespace

LANG_DEFINE_CLASS(GameInput, "platform.GameInput", nullptr)

void GameInput::init() {
    Super::init();
    // The reference is weak, so being registered does not keep a hub object alive; its expired
    // entry stays until the next broadcast.
    hubs().push_back(lang::self(this));
}

int GameInput::numDevices() { return static_cast<int>(deviceList().size()); }

std::shared_ptr<GameInputDevice> GameInput::getDeviceAt(int position) {
    const auto& list = deviceList();
    if (position < 0 || position >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(position)];
}

void GameInput::addDevice(const std::shared_ptr<GameInputDevice>& device) {
    auto& list = deviceList();
    if (!device || std::find(list.begin(), list.end(), device) != list.end()) return;
    // With slots A, empty, C, a new device goes to position 1 and C stays at 2.
    auto hole = std::find(list.begin(), list.end(), nullptr);
    if (hole != list.end())
        *hole = device;
    else
        list.push_back(device);
    broadcast(GameInputEvent::DEVICE_ADDED, device);
}

void GameInput::removeDevice(const std::shared_ptr<GameInputDevice>& device) {
    auto& list = deviceList();
    // A null device must not reach std::find, which would match an empty slot and announce a
    // removal of nothing. Removing C from A, empty, C drops both trailing slots and leaves a
    // length of 1.
    auto it = device ? std::find(list.begin(), list.end(), device) : list.end();
    if (it == list.end()) return;
    *it = nullptr;
    while (!list.empty() && !list.back()) list.pop_back();
    broadcast(GameInputEvent::DEVICE_REMOVED, device);
}

}  // namespace platform
