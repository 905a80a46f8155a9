/*
 * Loads the crosshair that Transform registers under its own name, ignoring both size arguments.
 */
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorDefault.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(GraphicTransformCursorDefault, "pxl.system.debug.interaction.tools.GraphicTransformCursorDefault", nullptr)

void GraphicTransformCursorDefault::init(int, int) { initFrom(RESOURCE); }
