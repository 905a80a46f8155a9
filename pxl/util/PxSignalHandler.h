#pragma once

#include "lang/ClassInfo.h"
#include "lang/Function.h"
#include "lang/Object.h"
#include "pxl/util/IPxDestroyable.h"

// One registered listener of a signal. `A...` are the dispatched values.
template <class... A>
class PxSignalHandler : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxSignalHandler, lang::Object)

public:
    using Listener = lang::Func<void(A...)>;

    // Null after destroy.
    Listener listener;
    // Removed after its first call.
    bool dispatchOnce = false;

    void destroy() override { listener = nullptr; }

protected:
    PxSignalHandler() = default;
    void init(Listener l, bool once) {
        Super::init();
        listener = std::move(l);
        dispatchOnce = once;
    }
};

template <class... A>
lang::ClassInfo& PxSignalHandler<A...>::staticClass() {
    static lang::ClassInfo& info = lang::ClassInfo::define<PxSignalHandler<A...>>(
        "pxl.util.PxSignalHandler", &Super::staticClass(), nullptr);
    return info;
}
