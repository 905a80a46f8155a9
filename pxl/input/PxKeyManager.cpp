/*
 * Turns stage key events into per-key PxInput states and answers status tests on them. An event
 * passes from the stage listener to the virtual onKeyDown or onKeyUp and on to onKey, which looks
 * up the input for the resolved code and presses or releases it. The map and the array share the
 * same inputs: events and single-key tests go by the map, while update, reset and the lists' ANY
 * and NONE walk the array.
 */
#include "pxl/input/PxKeyManager.h"

#include "lang/ClassInfo.h"
#include "platform/app/Application.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "pxl/input/PxInput.h"
#include "pxl/input/keyboard/PxKeyList.h"

#include <algorithm>

LANG_DEFINE_CLASS(PxKeyManager, "pxl.input.PxKeyManager", nullptr)

namespace {
using Listener = lang::Func<void(platform::Event&)>;
}  // namespace

void PxKeyManager::init(ListFactory listFactory) {
    Super::init();
    _keyListMap = std::make_shared<std::unordered_map<std::int32_t, Input>>();
    _keyListArray = std::make_shared<std::vector<Input>>();
    preventDefaultKeys.clear();
    enabled = true;
    if (auto stage = platform::Application::currentStage()) {
        _stage = stage;
        stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, Listener::method(lang::self(this), &PxKeyManager::handleKeyDown));
        stage->addEventListener(platform::KeyboardEvent::KEY_UP, Listener::method(lang::self(this), &PxKeyManager::handleKeyUp));
    }
    auto self = lang::self(this);
    // Without a factory the four lists stay null, and checkStatus then answers false for -2 and
    // -1.
    if (listFactory) {
        pressed = listFactory(1, self);
        released = listFactory(0, self);
        justPressed = listFactory(2, self);
        justReleased = listFactory(-1, self);
    }
}

// A code added twice leaves both inputs in the array but only the newer one in the map, so the
// older gets no more key events yet still counts for ANY and NONE.
void PxKeyManager::addKey(std::int32_t code) {
    if (!_keyListArray || !_keyListMap) return;
    auto input = lang::make<PxInput>(code);
    _keyListArray->push_back(input);
    (*_keyListMap)[code] = input;
}

std::int32_t PxKeyManager::resolveKeyCode(const platform::KeyboardEvent& event) { return event.keyCode; }

void PxKeyManager::handleKeyDown(platform::Event& event) {
    if (auto* key = dynamic_cast<platform::KeyboardEvent*>(&event)) onKeyDown(*key);
}

void PxKeyManager::handleKeyUp(platform::Event& event) {
    if (auto* key = dynamic_cast<platform::KeyboardEvent*>(&event)) onKeyUp(*key);
}

void PxKeyManager::onKeyDown(platform::KeyboardEvent& event) { onKey(event, true); }

void PxKeyManager::onKeyUp(platform::KeyboardEvent& event) { onKey(event, false); }

void PxKeyManager::onKey(platform::KeyboardEvent& event, bool down) {
    std::int32_t code = resolveKeyCode(event);
    // Must stay ahead of the enabled test, or a disabled manager would let the events of listed
    // keys through.
    handlePreventDefaultKeys(code, event);
    if (!enabled || !_keyListMap) return;
    auto it = _keyListMap->find(code);
    if (it == _keyListMap->end() || !it->second) return;
    // With down and up between two updates, press sets the state to 2 and the release is only
    // noted: the next update leaves 2, the second gives -1 and the third 0. A plain release would
    // go to -1 at once and hide the press from per-step tests.
    if (down)
        it->second->press();
    else
        it->second->releaseKeepingPress();
}

void PxKeyManager::handlePreventDefaultKeys(std::int32_t keyCode, platform::Event& event) {
    if (!_keyListMap) return;
    auto it = _keyListMap->find(keyCode);
    // A listed code without a tracked input stops nothing.
    if (it == _keyListMap->end() || !it->second) return;
    const auto& id = it->second->ID;
    bool listed = std::any_of(preventDefaultKeys.begin(), preventDefaultKeys.end(),
                              [&](std::int32_t code) { return id == lang::Dynamic(code); });
    if (!listed) return;
    event.stopImmediatePropagation();
    event.stopPropagation();
}

bool PxKeyManager::checkStatus(std::int32_t key, std::int32_t status) const {
    if (key == -2 || key == -1) {
        std::shared_ptr<KeyList> list;
        switch (status) {
            case 1: list = pressed; break;
            case 2: list = justPressed; break;
            case 0: list = released; break;
            case -1: list = justReleased; break;
            default: return false;
        }
        if (!list) return false;
        return key == -2 ? list->get_ANY() : list->get_NONE();
    }
    if (!_keyListMap) return false;
    auto it = _keyListMap->find(key);
    if (it == _keyListMap->end() || !it->second) return false;
    return it->second->hasState(status);
}

bool PxKeyManager::checkStatus(const lang::Dynamic& key, std::int32_t status) const {
    if (key.isNumber()) {
        // -2 and -1 are selected by value, so a float -2.0 works as ANY.
        double value = key.asFloat();
        if (value == -2) return checkStatus(std::int32_t{-2}, status);
        if (value == -1) return checkStatus(std::int32_t{-1}, status);
        return checkStatus(key.asInt(), status);
    }
    return checkStatus(std::int32_t{0}, status);
}

// Entries of -2 and -1 keep their special meaning here: {-1} with status 1 is true while no
// tracked key is down.
bool PxKeyManager::checkKeyArrayState(const std::vector<std::int32_t>& keys, std::int32_t status) const {
    for (std::int32_t key : keys)
        if (checkStatus(key, status)) return true;
    return false;
}

bool PxKeyManager::checkKeyArrayState(const std::shared_ptr<std::vector<std::int32_t>>& keys,
                                      std::int32_t status) const {
    return keys && checkKeyArrayState(*keys, status);
}

void PxKeyManager::update() {
    if (!_keyListArray) return;
    for (const auto& input : *_keyListArray)
        if (input) input->update();
}

// Uses release and not releaseKeepingPress, so even a press that no update has seen goes to -1 at
// once and a waiting release is dropped.
void PxKeyManager::reset() {
    if (!_keyListArray) return;
    for (const auto& input : *_keyListArray)
        if (input) input->release();
}

void PxKeyManager::destroy() {
    _keyListArray = nullptr;
    _keyListMap = nullptr;
    if (auto stage = _stage.lock()) {
        // The listener is built again from the same object and method as in init, so removal
        // relies on such listeners comparing equal.
        stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN, Listener::method(lang::self(this), &PxKeyManager::handleKeyDown));
        stage->removeEventListener(platform::KeyboardEvent::KEY_UP, Listener::method(lang::self(this), &PxKeyManager::handleKeyUp));
    }
    _stage.reset();
}
