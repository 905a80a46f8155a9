#pragma once

#include "lang/Function.h"
#include "lang/Object.h"
#include "pxl/util/IPxDestroyable.h"

#include <memory>

class PxSound;

// One event of a button (up, down, over, out): a callback and a sound. Firing
// calls the callback, then restarts the sound from its beginning. An
// exception from the callback passes out of `fire`.
class PxButtonEvent : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxButtonEvent, lang::Object)
public:
    lang::Func<void()> callback;
    // Owned: destroyed with the event.
    std::shared_ptr<PxSound> sound;

    void fire();
    // Drops the callback and destroys the sound.
    void destroy() override;

protected:
    PxButtonEvent() = default;
    void init(lang::Func<void()> callback = nullptr, std::shared_ptr<PxSound> sound = nullptr);
};
