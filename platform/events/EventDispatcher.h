#pragma once

#include "lang/Function.h"
#include "lang/Object.h"
#include "platform/events/Event.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// A listener receives the event being dispatched. Listeners are compared by
// function identity (lang::Func), so the same bound method can be removed.
using EventListener = lang::Func<void(Event&)>;

// Keeps listeners per event type and dispatches events to them: higher
// priority first, equal priorities in the order they were added. Adding or
// removing listeners while an event is dispatched is safe: a listener
// removed during a dispatch is not called after its removal, one added
// during a dispatch is called from the next dispatch on. An exception thrown
// by a listener leaves dispatchEvent unchanged.
class EventDispatcher : public lang::Object {
    LANG_CLASS(EventDispatcher, lang::Object)
public:
    // Adding a listener that is already registered for the same type and
    // phase changes nothing (its priority stays). `useWeakReference` is
    // accepted for the callers' sake: a bound method (Func::method) already
    // holds its object weakly, closures are held as given.
    void addEventListener(const std::string& type, const EventListener& listener,
                          bool useCapture = false, int priority = 0, bool useWeakReference = false);
    void removeEventListener(const std::string& type, const EventListener& listener,
                             bool useCapture = false);
    // Whether this object has a listener of `type` in any phase.
    bool hasEventListener(const std::string& type) const;
    // Whether dispatching `type` here would reach a listener, on this object
    // or (for display objects) on an ancestor.
    bool willTrigger(const std::string& type) const;

    // Sends `event` with this object as its target. Returns false when a
    // listener called preventDefault on a cancelable event. An event that
    // was dispatched before is reset (propagation and target) and sent again.
    virtual bool dispatchEvent(const std::shared_ptr<Event>& event);

protected:
    // The ancestors through which an event dispatched here travels, nearest
    // first; none for a plain dispatcher.
    virtual std::vector<std::shared_ptr<EventDispatcher>> propagationPath() const { return {}; }

private:
    struct Entry {
        EventListener listener;
        int priority = 0;
        bool useCapture = false;
        bool removed = false;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    // Runs this object's listeners of one phase (capture or not).
    void invoke(Event& event, bool capture);

    std::unordered_map<std::string, List> _listeners;
};

}  // namespace platform
