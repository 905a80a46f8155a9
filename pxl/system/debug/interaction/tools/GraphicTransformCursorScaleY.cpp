/*
 * Loads the picture Transform registers as "transformScaleY"; both size arguments are ignored.
 */
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorScaleY.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(GraphicTransformCursorScaleY, "pxl.system.debug.interaction.tools.GraphicTransformCursorScaleY", nullptr)

void GraphicTransformCursorScaleY::init(int, int) { initFrom(RESOURCE); }
