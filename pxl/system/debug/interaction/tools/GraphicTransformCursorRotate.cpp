/*
 * Loads the picture Transform registers as "transformRotate"; both size arguments are ignored.
 */
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorRotate.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(GraphicTransformCursorRotate, "pxl.system.debug.interaction.tools.GraphicTransformCursorRotate", nullptr)

void GraphicTransformCursorRotate::init(int, int) { initFrom(RESOURCE); }
