/*
 * Registers the class; its behaviour comes from the sprite base.
 */
#include "pxl/system/debug/PxDebugger.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(PxDebugger, "pxl.system.debug.PxDebugger", nullptr)
