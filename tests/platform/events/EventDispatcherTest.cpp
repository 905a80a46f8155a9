/*
 * Checks how an event dispatcher calls its listeners: in what order, with what state on the event,
 * and what happens when a listener is added, removed, throws or stops the event during a dispatch.
 * Each test builds its own dispatcher and registers lambdas or a bound method that write to a log,
 * a counter or other test data. dispatchEvent runs the listeners before it returns, so the test
 * can compare that data right after the call. Most lambdas capture locals by reference, so those
 * locals must outlive the last dispatch.
 */
#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "platform/events/Event.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/KeyboardEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::Event;
using platform::EventDispatcher;
using platform::EventListener;

namespace {

// Events are not cancelable unless a test asks for it.
std::shared_ptr<Event> ev(const std::string& type, bool cancelable = false) {
    return lang::make<Event>(type, false, cancelable);
}

// A listener object whose bound method is added and removed by identity.
class Counter : public lang::Object {
    LANG_CLASS(Counter, lang::Object)
public:
    int calls = 0;
    void onEvent(Event&) { ++calls; }
};
LANG_DEFINE_CLASS(Counter, "test.Counter", nullptr)

}  // namespace

TEST(EventDispatcher, HigherPriorityFirstThenOrderOfAdding) {
    auto d = lang::make<EventDispatcher>();
    std::vector<std::string> log;
    // The priorities are added as default, 5, default, -1, 5. The expected calls are the two of
    // priority 5 in the order they were added, then the two default ones, then -1, so the default
    // ranks between 5 and -1.
    d->addEventListener("x", EventListener([&](Event&) { log.push_back("p0 first"); }));
    d->addEventListener("x", EventListener([&](Event&) { log.push_back("p5"); }), false, 5);
    d->addEventListener("x", EventListener([&](Event&) { log.push_back("p0 second"); }));
    d->addEventListener("x", EventListener([&](Event&) { log.push_back("p-1"); }), false, -1);
    d->addEventListener("x", EventListener([&](Event&) { log.push_back("p5 second"); }), false, 5);
    // Priority 9 is the highest here, so this entry would head the log if listeners were not
    // selected by event type.
    d->addEventListener("y", EventListener([&](Event&) { log.push_back("other type"); }), false, 9);
    EXPECT_TRUE(d->dispatchEvent(ev("x")));
    EXPECT_EQ(log, (std::vector<std::string>{"p5", "p5 second", "p0 first", "p0 second", "p-1"}));
}

TEST(EventDispatcher, ListenerSeesTargetTypeAndCurrentTarget) {
    auto d = lang::make<EventDispatcher>();
    std::shared_ptr<EventDispatcher> seenTarget, seenCurrent;
    std::string seenType;
    d->addEventListener("ping", EventListener([&](Event& e) {
        seenTarget = e.target();
        seenCurrent = e.currentTarget();
        seenType = e.type;
    }));
    // The event is kept in a variable so that its state can be read after the dispatch too.
    auto e = ev("ping");
    d->dispatchEvent(e);
    EXPECT_EQ(seenTarget, d);
    EXPECT_EQ(seenCurrent, d);
    EXPECT_EQ(seenType, "ping");
    EXPECT_EQ(e->target(), d);
    EXPECT_EQ(e->currentTarget(), nullptr);  // only set while listeners run
}

TEST(EventDispatcher, PreventDefaultOnlyForCancelableEvents) {
    struct Case {
        const char* label;
        bool cancelable;
        bool expectedResult;
    } cases[] = {
        {"cancelable event is cancelled", true, false},
        {"non-cancelable event ignores preventDefault", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto d = lang::make<EventDispatcher>();
        d->addEventListener("complete", EventListener([](Event& e) { e.preventDefault(); }));
        auto e = ev("complete", c.cancelable);
        // The result is false exactly when the default was prevented: for the non-cancelable case
        // preventDefault leaves the flag false and the dispatch returns true.
        EXPECT_EQ(d->dispatchEvent(e), c.expectedResult);
        EXPECT_EQ(e->isDefaultPrevented(), !c.expectedResult);
    }
}

TEST(EventDispatcher, ListenerRemovedDuringDispatchIsNotCalled) {
    auto d = lang::make<EventDispatcher>();
    std::vector<std::string> log;
    // Declared before the listener that removes it, because that lambda refers to it. Adding and
    // removing pass the same EventListener object, which is what makes the removal match.
    EventListener second([&](Event&) { log.push_back("second"); });
    EventListener first([&](Event&) {
        log.push_back("first");
        d->removeEventListener("x", second);
    });
    d->addEventListener("x", first);
    d->addEventListener("x", second);
    d->dispatchEvent(ev("x"));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    // The first listener was not removed, so the type still has one.
    EXPECT_TRUE(d->hasEventListener("x"));
}

TEST(EventDispatcher, ListenerRemovingItselfRunsOnce) {
    auto d = lang::make<EventDispatcher>();
    int calls = 0;
    // The listener has to name itself in its own body, so it is created empty and filled in
    // afterwards. The lambda holds a raw pointer, since a shared pointer stored inside the object
    // it owns would be a cycle that is never freed. The outer pointer keeps the object alive for
    // both dispatches.
    auto self = std::make_shared<EventListener>();
    *self = EventListener([&, self = self.get()](Event&) {
        ++calls;
        d->removeEventListener("x", *self);
    });
    d->addEventListener("x", *self);
    d->dispatchEvent(ev("x"));
    d->dispatchEvent(ev("x"));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d->hasEventListener("x"));
}

TEST(EventDispatcher, ListenerAddedDuringDispatchWaitsForTheNext) {
    auto d = lang::make<EventDispatcher>();
    int late = 0;
    EventListener lateListener([&](Event&) { ++late; });
    // Priority 100 would put the new listener ahead of this one, yet it must not join the dispatch
    // under way. The second dispatch calls it once and also adds it again, which must not bring a
    // second call.
    d->addEventListener("x", EventListener([&](Event&) { d->addEventListener("x", lateListener, false, 100); }));
    d->dispatchEvent(ev("x"));
    EXPECT_EQ(late, 0);
    d->dispatchEvent(ev("x"));
    EXPECT_EQ(late, 1);
}

TEST(EventDispatcher, DuplicateAddIsIgnoredAndMethodsRemoveByIdentity) {
    auto d = lang::make<EventDispatcher>();
    auto counter = lang::make<Counter>();
    d->addEventListener("x", EventListener::method(counter, &Counter::onEvent));
    // A second wrapper around the same object and method counts as the same listener, and a
    // different priority does not make it a new one. One dispatch therefore gives one call, not
    // two.
    d->addEventListener("x", EventListener::method(counter, &Counter::onEvent), false, 10);
    d->dispatchEvent(ev("x"));
    EXPECT_EQ(counter->calls, 1);
    // A capture listener is a different registration: never called at the
    // target, and removing the non-capture one leaves it.
    d->addEventListener("x", EventListener::method(counter, &Counter::onEvent), true);
    d->removeEventListener("x", EventListener::method(counter, &Counter::onEvent));
    d->dispatchEvent(ev("x"));
    EXPECT_EQ(counter->calls, 1);
    // hasEventListener counts capture registrations as well, so it stays true until the removal
    // that passes the matching capture flag.
    EXPECT_TRUE(d->hasEventListener("x"));
    d->removeEventListener("x", EventListener::method(counter, &Counter::onEvent), true);
    EXPECT_FALSE(d->hasEventListener("x"));
}

TEST(EventDispatcher, StopImmediatePropagationSkipsRemainingListeners) {
    auto d = lang::make<EventDispatcher>();
    std::vector<std::string> log;
    // With equal priorities the order of adding decides, so this listener runs before "b" and can
    // keep it from being called.
    d->addEventListener("x", EventListener([&](Event& e) {
        log.push_back("a");
        e.stopImmediatePropagation();
    }));
    d->addEventListener("x", EventListener([&](Event&) { log.push_back("b"); }));
    d->dispatchEvent(ev("x"));
    // Dispatching the same event again starts afresh.
    auto e = ev("x");
    d->dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));
}

TEST(EventDispatcher, ExceptionFromListenerReachesTheCaller) {
    auto d = lang::make<EventDispatcher>();
    d->addEventListener("x", EventListener([](Event&) { throw lang::Exception("boom"); }));
    EXPECT_THROW(d->dispatchEvent(ev("x")), lang::Exception);
    // The listener table is unharmed.
    EXPECT_TRUE(d->hasEventListener("x"));
}

TEST(EventDispatcher, SubclassFieldsSurviveDispatchAndClone) {
    auto d = lang::make<EventDispatcher>();
    int code = 0;
    d->addEventListener(platform::KeyboardEvent::KEY_DOWN, EventListener([&](Event& e) {
        // The cast is valid because the only event dispatched here is a KeyboardEvent. The
        // listener gets a reference to that object, so its subclass fields are still there.
        code = static_cast<platform::KeyboardEvent&>(e).keyCode;
    }));
    auto e = lang::make<platform::KeyboardEvent>(platform::KeyboardEvent::KEY_DOWN, true, false, 97, 65);
    d->dispatchEvent(e);
    EXPECT_EQ(code, 65);
    // The cast gives null if the clone is not a KeyboardEvent, and the assertion then ends the
    // test before the pointer is used.
    auto c = std::dynamic_pointer_cast<platform::KeyboardEvent>(e->clone());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->charCode, 97);
    EXPECT_EQ(c->keyCode, 65);
    EXPECT_TRUE(c->bubbles);
}
