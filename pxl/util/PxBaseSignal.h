#pragma once

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "lang/Function.h"
#include "lang/Object.h"
#include "pxl/util/IPxSignal.h"
#include "pxl/util/PxSignalHandler.h"

#include <memory>
#include <vector>

// A list of listeners called in the order they were first added, each time
// the signal is dispatched with the values `A...`. Listeners are function
// values: the same function, or the same method of the same object, is the
// same listener and is registered at most once.
//
// During a dispatch removals are queued and carried out when every listener
// has been called; listeners added during a dispatch are called in it.
template <class... A>
class PxBaseSignal : public lang::Object, public IPxSignal {
    LANG_CLASS(PxBaseSignal, lang::Object)

public:
    using Handler = PxSignalHandler<A...>;
    using Listener = lang::Func<void(A...)>;
    using HandlerList = std::vector<std::shared_ptr<Handler>>;

    // Registered listeners in order of registration; null after destroy.
    std::shared_ptr<HandlerList> handlers;
    // Handlers whose removal was asked for during a dispatch; null after destroy.
    std::shared_ptr<HandlerList> pendingRemove;
    bool processingListeners = false;

    // A null listener is ignored; a listener already registered keeps its place.
    void add(const Listener& listener) {
        if (listener) registerListener(listener, false);
    }

    // A null or unknown listener changes nothing. During a dispatch the
    // handler is queued and taken out when the dispatch ends.
    void remove(const Listener& listener) {
        if (!listener || !handlers) return;
        auto handler = getHandler(listener);
        if (!handler) return;
        if (processingListeners) {
            pendingRemove->push_back(handler);
            return;
        }
        for (auto it = handlers->begin(); it != handlers->end(); ++it) {
            if (*it == handler) {
                handlers->erase(it);
                break;
            }
        }
        handler->destroy();
    }

    // The handler of the listener, created when new. Registering a listener
    // again with the other `dispatchOnce` throws and changes nothing.
    std::shared_ptr<Handler> registerListener(const Listener& listener, bool dispatchOnce) {
        if (!handlers) return nullptr;
        auto handler = getHandler(listener);
        if (!handler) {
            handler = lang::make<Handler>(listener, dispatchOnce);
            handlers->push_back(handler);
            return handler;
        }
        if (handler->dispatchOnce != dispatchOnce)
            throw lang::Exception(
                "You cannot addOnce() then add() the same listener without removing the relationship first.");
        return handler;
    }

    // The first handler holding that listener, or null.
    std::shared_ptr<Handler> getHandler(const Listener& listener) const {
        if (!handlers || !listener) return nullptr;
        for (const auto& h : *handlers)
            if (h->listener == listener) return h;
        return nullptr;
    }

    // Destroys every handler and drops both lists; the signal must not be
    // used afterwards (adds and dispatches are then ignored).
    void destroy() override {
        if (handlers) {
            for (std::size_t i = 0; i < handlers->size(); ++i)
                if ((*handlers)[i]) (*handlers)[i]->destroy();
            handlers->clear();
        }
        handlers = nullptr;
        pendingRemove = nullptr;
    }

protected:
    PxBaseSignal() = default;
    void init() {
        Super::init();
        handlers = std::make_shared<HandlerList>();
        pendingRemove = std::make_shared<HandlerList>();
    }

    // Calls every listener with the values. A listener that throws ends the
    // dispatch; the queued removals are still carried out, so a removed
    // listener is never called again.
    void dispatchValues(A... values) {
        auto list = handlers;
        if (!list) return;
        processingListeners = true;
        struct Finish {
            PxBaseSignal* signal;
            ~Finish() { signal->finishDispatch(); }
        } finish{this};
        for (std::size_t i = 0; i < list->size(); ++i) {
            auto handler = (*list)[i];
            if (!handler->listener) continue;
            // A copy: the listener may remove (and so destroy) its own handler.
            Listener listener = handler->listener;
            listener(values...);
            if (handler->dispatchOnce) remove(listener);
        }
    }

private:
    void finishDispatch() {
        processingListeners = false;
        auto queue = pendingRemove;
        if (!queue || queue->empty()) return;
        for (std::size_t i = 0; i < queue->size(); ++i) {
            const auto& handler = (*queue)[i];
            if (handler->listener) remove(handler->listener);
        }
        if (pendingRemove == queue) pendingRemove = std::make_shared<HandlerList>();
    }
};

template <class... A>
lang::ClassInfo& PxBaseSignal<A...>::staticClass() {
    static lang::ClassInfo& info = lang::ClassInfo::define<PxBaseSignal<A...>>(
        "pxl.util.PxBaseSignal", &Super::staticClass(), nullptr);
    return info;
}
