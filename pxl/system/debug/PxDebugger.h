#pragma once

#include "platform/display/Sprite.h"

// The debugger overlay: an empty display container. Nothing builds one; the
// interaction window asks whether a display object lies inside one.
class PxDebugger : public platform::Sprite {
    LANG_CLASS(PxDebugger, platform::Sprite)

protected:
    PxDebugger() = default;
    void init() { Super::init(); }
};
