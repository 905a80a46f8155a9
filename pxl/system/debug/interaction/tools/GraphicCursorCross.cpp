/*
 * Loads the crosshair that Pointer shows; both size arguments are ignored.
 */
#include "pxl/system/debug/interaction/tools/GraphicCursorCross.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(GraphicCursorCross, "pxl.system.debug.interaction.tools.GraphicCursorCross", nullptr)

void GraphicCursorCross::init(int, int) { initFrom(RESOURCE); }
