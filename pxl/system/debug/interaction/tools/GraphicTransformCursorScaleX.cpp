/*
 * Loads the picture Transform registers as "transformScaleX"; both size arguments are ignored.
 */
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorScaleX.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(GraphicTransformCursorScaleX, "pxl.system.debug.interaction.tools.GraphicTransformCursorScaleX", nullptr)

void GraphicTransformCursorScaleX::init(int, int) { initFrom(RESOURCE); }
