#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"

// Replay flags read by the frame handler: while `paused`, frames neither step
// nor draw unless `stepRequested` (cleared as one frame goes through) or a
// state switch is pending.
class VCRFrontEnd : public lang::Object {
    LANG_CLASS(VCRFrontEnd, lang::Object)

public:
    bool paused = false;
    bool stepRequested = false;

protected:
    VCRFrontEnd() = default;
    void init() { Super::init(); }
};
