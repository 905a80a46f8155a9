/*
 * Pads come in by two paths, the scan in init and the hub's added events; both run through
 * addGamepad, which finds the slot and model and has createByID fill the slot. Removal looks pads
 * up by their bound device and ends in removeByID, which also keeps firstActive and lastActive
 * current. _gamepads is indexed by id while _activeGamepads refills its own holes, so a position
 * in one says nothing about the other. initStatics has to run before a manager is made, and
 * destroy leaves _gamepads null, which the other methods test for.
 */
#include "pxl/input/gamepad/PxGamepadManager.h"

#include "lang/ClassInfo.h"
#include "platform/input/GameInput.h"
#include "platform/input/GameInputDevice.h"
#include "platform/events/GameInputEvent.h"
#include "pxl/input/gamepad/PxGamepad.h"
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"
#include "pxl/util/PxDestroyUtil.h"

#include <algorithm>
#include <cctype>

LANG_DEFINE_CLASS(PxGamepadManager, "pxl.input.gamepad.PxGamepadManager", [](lang::ClassInfo& c) {
    c.accessor("numActiveGamepads", &PxGamepadManager::get_numActiveGamepads);
})

std::shared_ptr<platform::GameInput> PxGamepadManager::_gameInput;

namespace {
using Listener = lang::Func<void(platform::Event&)>;
}  // namespace

void PxGamepadManager::initStatics() { _gameInput = lang::make<platform::GameInput>(); }

void PxGamepadManager::init() {
    Super::init();
    _activeGamepads.clear();
    _gamepads = std::make_shared<std::vector<Gamepad>>();
    // The signals must exist before the scan below, since addGamepad dispatches through them.
    // Being new, they have no listeners yet, so pads made by the scan have to be looked up
    // instead.
    deviceConnected = lang::make<GamepadSignal>();
    deviceDisconnected = lang::make<GamepadSignal>();
    firstActive = nullptr;
    lastActive = nullptr;
    globalDeadZone.reset();
    listen(true);
    for (int i = 0; i < platform::GameInput::numDevices(); ++i) addGamepad(platform::GameInput::getDeviceAt(i));
}

void PxGamepadManager::listen(bool add) {
    // Without a hub nothing is registered and no error is raised; the manager then knows only the
    // devices found by the scan in init.
    if (!_gameInput) return;
    auto self = lang::self(this);
    Listener added = Listener::method(self, &PxGamepadManager::onDeviceAdded);
    Listener removed = Listener::method(self, &PxGamepadManager::onDeviceRemoved);
    if (add) {
        _gameInput->addEventListener(platform::GameInputEvent::DEVICE_ADDED, added);
        _gameInput->addEventListener(platform::GameInputEvent::DEVICE_REMOVED, removed);
    } else {
        // These listeners are built anew, so removal depends on two listeners for the same object
        // and method counting as equal.
        _gameInput->removeEventListener(platform::GameInputEvent::DEVICE_ADDED, added);
        _gameInput->removeEventListener(platform::GameInputEvent::DEVICE_REMOVED, removed);
    }
}

void PxGamepadManager::onDeviceAdded(platform::Event& event) {
    if (auto* e = dynamic_cast<platform::GameInputEvent*>(&event)) addGamepad(e->device);
}

void PxGamepadManager::onDeviceRemoved(platform::Event& event) {
    if (auto* e = dynamic_cast<platform::GameInputEvent*>(&event)) removeGamepad(e->device);
}

std::int32_t PxGamepadManager::get_numActiveGamepads() const {
    if (!_gamepads) return 0;
    // Counts occupied slots because removal leaves gaps: pad, null, pad gives 2, not 3.
    return static_cast<std::int32_t>(
        std::count_if(_gamepads->begin(), _gamepads->end(), [](const Gamepad& pad) { return pad != nullptr; }));
}

PxGamepadManager::Gamepad PxGamepadManager::getByID(std::int32_t id) const {
    if (!_gamepads || id < 0 || id >= static_cast<std::int32_t>(_gamepads->size())) return nullptr;
    return (*_gamepads)[static_cast<std::size_t>(id)];
}

void PxGamepadManager::addGamepad(const std::shared_ptr<platform::GameInputDevice>& device) {
    if (!device || !_gamepads) return;
    // A pad reads its axes as 0 while its device is not enabled.
    device->enabled = true;
    std::int32_t id = findGamepadIndex(device);
    if (id < 0) return;
    // If the slot is already occupied, createByID returns the pad in it and the model passed here
    // has no effect.
    Gamepad pad = createByID(id, getModelFromDeviceName(device->name));
    // Bound before the dispatch, so that listeners receive a pad that already has its device.
    pad->_device = device;
    deviceConnected->dispatch(pad);
}

void PxGamepadManager::removeGamepad(const std::shared_ptr<platform::GameInputDevice>& device) {
    if (!device || !_gamepads) return;
    // Matches on the bound device instead of the hub's list, so it works whether or not the hub
    // still lists the device. The count is taken once, so slots appended by a listener during the
    // loop are not visited.
    for (std::size_t i = 0, count = _gamepads->size(); i < count; ++i) {
        // removeByID runs listeners, and one that destroys the manager leaves _gamepads null.
        if (!_gamepads || i >= _gamepads->size()) break;
        const Gamepad& pad = (*_gamepads)[i];
        if (pad && pad->_device == device) removeByID(static_cast<std::int32_t>(i));
    }
}

void PxGamepadManager::removeByID(std::int32_t id) {
    // This copy keeps the pad alive once both lists have let go of it.
    Gamepad pad = getByID(id);
    if (!pad) return;
    (*_gamepads)[static_cast<std::size_t>(id)] = nullptr;
    auto entry = std::find(_activeGamepads.begin(), _activeGamepads.end(), pad);
    if (entry != _activeGamepads.end()) {
        *entry = nullptr;
        // Listeners run with the slot already empty, so getByID gives null for this id, while
        // firstActive and lastActive may still name the pad.
        deviceDisconnected->dispatch(pad);
    }
    PxDestroyUtil::destroy(pad);
    if (lastActive == pad) lastActive = nullptr;
    if (firstActive == pad) {
        // Handed on, so that it names a pad whenever one is connected.
        firstActive = nullptr;
        // Tested again because a disconnect listener may have destroyed the manager.
        if (_gamepads)
            for (const Gamepad& other : *_gamepads)
                if (other) {
                    firstActive = other;
                    break;
                }
    }
}

PxGamepadManager::Gamepad PxGamepadManager::createByID(std::int32_t id, PxGamepadModel model) {
    Gamepad pad = getByID(id);
    if (!pad && _gamepads && id >= 0) {
        pad = lang::make<PxGamepad>(id, lang::self(this), model);
        auto index = static_cast<std::size_t>(id);
        // Ids need not arrive in order: id 2 on an empty list makes three slots, with 0 and 1 left
        // null.
        if (index >= _gamepads->size()) _gamepads->resize(index + 1);
        (*_gamepads)[index] = pad;
        // Reusing a hole keeps the list from growing on each reconnection: A, null, C becomes A,
        // D, C.
        auto hole = std::find(_activeGamepads.begin(), _activeGamepads.end(), nullptr);
        if (hole != _activeGamepads.end())
            *hole = pad;
        else
            _activeGamepads.push_back(pad);
    }
    if (!pad) return nullptr;
    lastActive = pad;
    if (!firstActive) firstActive = pad;
    return pad;
}

std::int32_t PxGamepadManager::findGamepadIndex(const std::shared_ptr<platform::GameInputDevice>& device) const {
    if (!device) return -1;
    for (int i = 0; i < platform::GameInput::numDevices(); ++i)
        if (platform::GameInput::getDeviceAt(i) == device) return i;
    return -1;
}

PxGamepadModel PxGamepadManager::getModelFromDeviceName(const std::optional<std::string>& name) {
    if (!name) return PxGamepadModel::UNKNOWN;
    std::string n;
    for (char ch : *name) {
        // Only these two signs are dropped and spaces stay, so "Joy-Con (L)" becomes "joycon (l)".
        // The parts searched for below must be written in that same form to match.
        if (ch == '-' || ch == '_') continue;
        // The cast is needed because tolower is undefined for negative char values, which bytes
        // above 127 can be.
        n += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    auto has = [&n](const char* part) { return n.find(part) != std::string::npos; };
    // The first match wins, so the order of these tests decides the model for a name that contains
    // several of the parts.
    if (has("ouya")) return PxGamepadModel::OUYA;
    if (has("wireless controller") || has("ps4")) return PxGamepadModel::PS4;
    if (has("logitech")) return PxGamepadModel::LOGITECH;
    if ((has("xbox") && has("360")) || has("xinput")) return PxGamepadModel::XINPUT;
    if (has("nintendo rvlcnt01tr") || has("nintendo rvlcnt01")) return PxGamepadModel::WII_REMOTE;
    if (has("mayflash wiimote pc adapter")) return PxGamepadModel::MAYFLASH_WII_REMOTE;
    if (has("pro controller") || has("joycon l+r")) return PxGamepadModel::SWITCH_PRO;
    if (has("joycon (l)")) return PxGamepadModel::SWITCH_JOYCON_LEFT;
    if (has("joycon (r)")) return PxGamepadModel::SWITCH_JOYCON_RIGHT;
    if (has("mfi")) return PxGamepadModel::MFI;
    return PxGamepadModel::UNKNOWN;
}

PxGamepadManager::Gamepad PxGamepadManager::getFirstActiveGamepad() const {
    if (!_gamepads) return nullptr;
    for (const Gamepad& pad : *_gamepads)
        if (pad && pad->anyInput()) return pad;
    return nullptr;
}

bool PxGamepadManager::anyHasState(std::int32_t inputID, std::int32_t state) const {
    if (!_gamepads) return false;
    for (const Gamepad& pad : *_gamepads)
        if (pad && pad->checkStatus(inputID, state)) return true;
    return false;
}

void PxGamepadManager::update() {
    if (!_gamepads) return;
    for (std::size_t i = 0; _gamepads && i < _gamepads->size(); ++i)
        if (Gamepad pad = (*_gamepads)[i]) pad->update();
}

void PxGamepadManager::reset() {
    if (!_gamepads) return;
    for (std::size_t i = 0; _gamepads && i < _gamepads->size(); ++i)
        if (Gamepad pad = (*_gamepads)[i]) pad->reset();
}

void PxGamepadManager::destroy() {
    if (_gamepads) PxDestroyUtil::destroyArray(*_gamepads);
    firstActive = nullptr;
    lastActive = nullptr;
    // From here on lookups answer 0, null or false, and adding, removing or polling does nothing.
    _gamepads = nullptr;
    listen(false);
}
