/*
 * Loads the icon for Transform's button; both size arguments are ignored.
 */
#include "pxl/system/debug/interaction/tools/GraphicTransformTool.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(GraphicTransformTool, "pxl.system.debug.interaction.tools.GraphicTransformTool", nullptr)

void GraphicTransformTool::init(int, int) { initFrom(RESOURCE); }
