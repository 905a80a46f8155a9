/*
 * Keeps listeners per event type and sends an event past them in up to three stages: the
 * ancestors' capture listeners from the root down, the target's non-capture listeners, then, if
 * the event bubbles, the ancestors' non-capture listeners from the nearest up. The ancestors come
 * from propagationPath, which a subclass overrides. dispatchEvent checks the stop flag between
 * objects, while invoke checks the immediate one between the listeners of a single object.
 */
#include "platform/events/EventDispatcher.h"

#include "lang/ClassInfo.h"

#include <algorithm>

namespace platform {

LANG_DEFINE_CLASS(EventDispatcher, "platform.EventDispatcher", nullptr)

void EventDispatcher::addEventListener(const std::string& type, const EventListener& listener,
                                       bool useCapture, int priority, bool /*useWeakReference*/) {
    if (!listener) return;
    auto& list = _listeners[type];
    for (const auto& e : list)
        if (e->useCapture == useCapture && e->listener == listener) return;
    // The entry is shared with the snapshots that invoke takes, so the mark set on removal reaches
    // a dispatch already running.
    auto entry = std::make_shared<Entry>();
    entry->listener = listener;
    entry->priority = priority;
    entry->useCapture = useCapture;
    // After every entry of the same or higher priority.
    auto pos = std::find_if(list.begin(), list.end(),
                            [priority](const std::shared_ptr<Entry>& e) { return e->priority < priority; });
    // With priorities 5, 0, 0 in the list, a new 3 goes before the first 0 and a new 0 goes to the
    // end.
    list.insert(pos, std::move(entry));
}

void EventDispatcher::removeEventListener(const std::string& type, const EventListener& listener,
                                          bool useCapture) {
    auto it = _listeners.find(type);
    if (it == _listeners.end()) return;
    auto& list = it->second;
    for (auto e = list.begin(); e != list.end(); ++e) {
        if ((*e)->useCapture == useCapture && (*e)->listener == listener) {
            (*e)->removed = true;  // a dispatch in progress skips it
            list.erase(e);
            break;
        }
    }
    if (list.empty()) _listeners.erase(it);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = _listeners.find(type);
    return it != _listeners.end() && !it->second.empty();
}

bool EventDispatcher::willTrigger(const std::string& type) const {
    if (hasEventListener(type)) return true;
    for (const auto& d : propagationPath())
        if (d->hasEventListener(type)) return true;
    return false;
}

void EventDispatcher::invoke(Event& event, bool capture) {
    auto it = _listeners.find(event.type);
    if (it == _listeners.end()) return;
    // A snapshot: listeners added now wait for the next dispatch, removed
    // ones are marked and skipped.
    List snapshot = it->second;
    auto self = lang::weakSelf(this);
    for (const auto& entry : snapshot) {
        if (entry->removed || entry->useCapture != capture) continue;
        event._currentTarget = self;
        entry->listener(event);
        if (event._stoppedImmediate) break;
    }
}

bool EventDispatcher::dispatchEvent(const std::shared_ptr<Event>& event) {
    if (!event) return true;
    Event& e = *event;
    e._stopped = false;
    e._stoppedImmediate = false;
    e._target = lang::weakSelf(this);
    // A listener may drop the last outside reference to this object; this one holds it until the
    // dispatch ends.
    auto keepAlive = lang::self(this);
    // Taken once before the first listener runs, so a listener that moves the target in the tree
    // does not change who receives this event.
    auto path = propagationPath();

    // Capture: from the root down to the parent.
    e._phase = Event::Phase::CAPTURING_PHASE;
    for (auto it = path.rbegin(); it != path.rend() && !e._stopped; ++it) (*it)->invoke(e, true);

    if (!e._stopped) {
        e._phase = Event::Phase::AT_TARGET;
        invoke(e, false);
    }

    if (e.bubbles) {
        e._phase = Event::Phase::BUBBLING_PHASE;
        for (auto it = path.begin(); it != path.end() && !e._stopped; ++it) (*it)->invoke(e, false);
    }

    e._phase = Event::Phase::NONE;
    e._currentTarget.reset();
    return !e._defaultPrevented;
}

}  // namespace platform
