#pragma once

#include "pxl/util/PxBaseSignal.h"

// A signal dispatched with one value, passed to each listener as given.
template <class T>
class PxSignal1 : public PxBaseSignal<T> {
    LANG_CLASS(PxSignal1, PxBaseSignal<T>)

public:
    void dispatch(T value) { this->dispatchValues(value); }

protected:
    PxSignal1() = default;
    void init() { Super::init(); }
};

template <class T>
lang::ClassInfo& PxSignal1<T>::staticClass() {
    static lang::ClassInfo& info =
        lang::ClassInfo::define<PxSignal1<T>>("pxl.util.PxSignal1", &Super::staticClass(), nullptr);
    return info;
}
