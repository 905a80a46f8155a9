/*
 * Fixes the variadic base signal to two values and gives each pair of types its own class record,
 * all under one class name.
 */
#pragma once

#include "pxl/util/PxBaseSignal.h"

// A signal dispatched with two values, passed to each listener in order.
template <class T1, class T2>
class PxSignal2 : public PxBaseSignal<T1, T2> {
    // Written out without LANG_CLASS: the comma in PxBaseSignal<T1, T2> would be read as
    // separating macro arguments.
    friend struct ::lang::Access;

public:
    using Super = PxBaseSignal<T1, T2>;
    static lang::ClassInfo& staticClass();
    const lang::ClassInfo& classInfo() const override { return staticClass(); }

    void dispatch(T1 value1, T2 value2) { this->dispatchValues(value1, value2); }

protected:
    PxSignal2() = default;
    void init() { Super::init(); }
};

template <class T1, class T2>
lang::ClassInfo& PxSignal2<T1, T2>::staticClass() {
    static lang::ClassInfo& info =
        lang::ClassInfo::define<PxSignal2<T1, T2>>("pxl.util.PxSignal2", &Super::staticClass(), nullptr);
    return info;
}
