#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"

#include <memory>

// Sounds and music (PxG.sound). The sound objects come with the sound
// classes; until one plays these operations find nothing to act on.
class SoundFrontEnd : public lang::Object {
    LANG_CLASS(SoundFrontEnd, lang::Object)

public:
    // Once per step, after the inputs: advances music and sounds; `elapsed`
    // in seconds.
    void update(double elapsed);
    // Destroys the music and every sound that is not persistent; all of them
    // when `forceDestroy`.
    void destroy(bool forceDestroy = false);
    // Pause and resume the music and the default group's sounds.
    void onFocusLost();
    void onFocus();

protected:
    SoundFrontEnd() = default;
    void init() { Super::init(); }
};
