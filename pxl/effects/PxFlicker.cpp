/*
 * Lets go of the object, timer and both callbacks on destroy, calling none of them.
 */
#include "pxl/effects/PxFlicker.h"

#include "pxl/PxObject.h"
#include "pxl/util/PxTimer.h"

LANG_DEFINE_CLASS(PxFlicker, "pxl.effects.PxFlicker", nullptr)

void PxFlicker::destroy() {
    object = nullptr;
    timer = nullptr;
    completionCallback = nullptr;
    progressCallback = nullptr;
}
