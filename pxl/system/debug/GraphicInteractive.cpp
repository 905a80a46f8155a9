/*
 * Ignores the requested size and loads the picture from its resource.
 */
#include "pxl/system/debug/GraphicInteractive.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(GraphicInteractive, "pxl.system.debug.GraphicInteractive", nullptr)

void GraphicInteractive::init(int, int) { initFrom(RESOURCE); }
