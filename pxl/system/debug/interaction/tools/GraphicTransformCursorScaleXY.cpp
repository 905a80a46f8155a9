/*
 * Loads the picture Transform registers as "transformScaleXY"; both size arguments are ignored.
 */
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorScaleXY.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(GraphicTransformCursorScaleXY, "pxl.system.debug.interaction.tools.GraphicTransformCursorScaleXY", nullptr)

void GraphicTransformCursorScaleXY::init(int, int) { initFrom(RESOURCE); }
