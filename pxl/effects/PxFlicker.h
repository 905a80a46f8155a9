#pragma once

#include "lang/ClassInfo.h"
#include "lang/Function.h"
#include "lang/Object.h"
#include "pxl/util/IPxDestroyable.h"

#include <memory>

class PxObject;
class PxTimer;

// A flicker effect's references: the object it flickers, its timer and its
// two callbacks, all dropped by destroy. Nothing in the system makes one.
class PxFlicker : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxFlicker, lang::Object)

public:
    using Callback = lang::Func<void(std::shared_ptr<PxFlicker>)>;

    std::shared_ptr<PxObject> object;
    std::shared_ptr<PxTimer> timer;
    Callback completionCallback;
    Callback progressCallback;

    // Drops the four references.
    void destroy() override;

protected:
    PxFlicker() = default;
    void init() { Super::init(); }
};
