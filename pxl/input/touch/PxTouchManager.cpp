/*
 * Follows fingers from stage events to pooled touch objects. A begin event finds or creates a
 * touch and presses it, move and end events look it up by id, and the per-step update records its
 * changes and later retires it. The active list and the id map hold the same touches, so whatever
 * adds or removes one must change both. A retired touch waits in the pool until the next unknown
 * id needs it.
 */
#include "pxl/input/touch/PxTouchManager.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/app/Application.h"
#include "platform/input/Multitouch.h"
#include "platform/display/Stage.h"
#include "platform/events/TouchEvent.h"
#include "pxl/input/PxInput.h"
#include "pxl/input/touch/PxTouch.h"
#include "pxl/util/PxDestroyUtil.h"

LANG_DEFINE_CLASS(PxTouchManager, "pxl.input.touch.PxTouchManager", nullptr)

std::int32_t PxTouchManager::maxTouchPoints = 0;

namespace {
using Listener = lang::Func<void(platform::Event&)>;
}  // namespace

void PxTouchManager::init() {
    Super::init();
    list = std::make_shared<std::vector<Touch>>();
    _inactiveTouches = std::make_shared<std::vector<Touch>>();
    _touchesCache = std::make_shared<std::unordered_map<std::int32_t, Touch>>();
    maxTouchPoints = platform::Multitouch::maxTouchPoints();
    platform::Multitouch::inputMode = platform::Multitouch::INPUT_MODE_TOUCH_POINT;
    // Must be set before listen, which does nothing without a stage.
    _stage = platform::Application::currentStage();
    listen(true);
}

void PxTouchManager::listen(bool add) {
    auto stage = _stage.lock();
    if (!stage) return;
    auto self = lang::self(this);
    // The listeners are built anew on each call, so removal relies on one made from the same
    // object and method matching the one added earlier.
    const std::pair<const char*, Listener> listeners[] = {
        {platform::TouchEvent::TOUCH_BEGIN, Listener::method(self, &PxTouchManager::handleTouchBegin)},
        {platform::TouchEvent::TOUCH_END, Listener::method(self, &PxTouchManager::handleTouchEnd)},
        {platform::TouchEvent::TOUCH_MOVE, Listener::method(self, &PxTouchManager::handleTouchMove)},
    };
    for (const auto& [type, listener] : listeners) {
        if (add)
            stage->addEventListener(type, listener);
        else
            stage->removeEventListener(type, listener);
    }
}

PxTouchManager::Touch PxTouchManager::getFirst() const {
    return list && !list->empty() ? list->front() : nullptr;
}

void PxTouchManager::handleTouchBegin(platform::Event& event) {
    auto* touchEvent = dynamic_cast<platform::TouchEvent*>(&event);
    if (!touchEvent || !_touchesCache) return;
    std::int32_t x = lang::Std::toInt(touchEvent->stageX);
    std::int32_t y = lang::Std::toInt(touchEvent->stageY);
    std::int32_t id = touchEvent->touchPointID;
    Touch touch;
    // A finger may return under its id before update has retired the old touch. Reusing that touch
    // keeps the list from holding two entries for one id.
    if (auto it = _touchesCache->find(id); it != _touchesCache->end() && it->second) {
        touch = it->second;
        touch->setXY(x, y);
    } else {
        touch = recycle(x, y, id);
    }
    // Pressed last, because taking a touch from the pool resets its input and would wipe out the
    // press.
    if (touch && touch->input) touch->input->press();
}

void PxTouchManager::handleTouchEnd(platform::Event& event) {
    auto* touchEvent = dynamic_cast<platform::TouchEvent*>(&event);
    if (!touchEvent || !_touchesCache) return;
    // A tap whose begin no step has seen yet is still seen just pressed
    // for one step, as a click or key tap within one frame is.
    auto it = _touchesCache->find(touchEvent->touchPointID);
    if (it != _touchesCache->end() && it->second && it->second->input) it->second->input->releaseKeepingPress();
}

void PxTouchManager::handleTouchMove(platform::Event& event) {
    auto* touchEvent = dynamic_cast<platform::TouchEvent*>(&event);
    if (!touchEvent || !_touchesCache) return;
    auto it = _touchesCache->find(touchEvent->touchPointID);
    if (it != _touchesCache->end() && it->second)
        it->second->setXY(lang::Std::toInt(touchEvent->stageX), lang::Std::toInt(touchEvent->stageY));
}

PxTouchManager::Touch PxTouchManager::recycle(std::int32_t x, std::int32_t y, std::int32_t id) {
    Touch touch;
    if (_inactiveTouches && !_inactiveTouches->empty()) {
        touch = _inactiveTouches->back();
        _inactiveTouches->pop_back();
        // The new id has to be in place before add, which reads the map key from the touch itself.
        touch->recycle(x, y, id);
    } else {
        touch = lang::make<PxTouch>(x, y, id);
    }
    return add(touch);
}

PxTouchManager::Touch PxTouchManager::add(const Touch& touch) {
    if (!touch || !list || !_touchesCache) return touch;
    list->push_back(touch);
    (*_touchesCache)[touch->get_touchPointID()] = touch;
    return touch;
}

void PxTouchManager::update() {
    if (!list) return;
    // Going backwards makes erasing safe for the index: with three touches, removing index 1
    // shifts only index 2, which was already handled, and the loop goes on to 0.
    for (std::size_t i = list->size(); i-- > 0;) {
        // A copy of the pointer, not a reference into the list, so the touch survives the erase
        // below and can be put in the pool.
        Touch touch = (*list)[i];
        if (!touch || !touch->input) continue;
        // A touch that has only just been released takes the other branch, so its swipe is
        // recorded and the game can read the release before the touch leaves the list.
        if (touch->input->current == PxInputStatus::RELEASED) {
            touch->input->reset();
            // The id is read after the input's reset, so this relies on reset leaving the ID
            // unchanged.
            if (_touchesCache) _touchesCache->erase(touch->get_touchPointID());
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            if (_inactiveTouches) _inactiveTouches->push_back(touch);
        } else {
            touch->update();
        }
    }
}

void PxTouchManager::reset() {
    // A finger still down is forgotten here: its later move and end events find no entry and are
    // ignored until a new begin arrives.
    if (_touchesCache) _touchesCache->clear();
    if (!list) return;
    for (const auto& touch : *list) {
        if (!touch) continue;
        if (touch->input) touch->input->reset();
        if (_inactiveTouches) _inactiveTouches->push_back(touch);
    }
    list->clear();
}

void PxTouchManager::destroy() {
    // Has to come before the stage pointer is cleared, since listen needs it to remove the
    // handlers.
    listen(false);
    _stage.reset();
    list = PxDestroyUtil::destroyArray(list);
    _inactiveTouches = PxDestroyUtil::destroyArray(_inactiveTouches);
    // The map shares its touches with the list destroyed above, so it is only dropped. Being null,
    // it also makes the event handlers return early.
    _touchesCache = nullptr;
}
