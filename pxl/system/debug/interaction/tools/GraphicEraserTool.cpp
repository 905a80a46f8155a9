/*
 * Loads the eraser picture from RESOURCE; both size arguments are ignored.
 */
#include "pxl/system/debug/interaction/tools/GraphicEraserTool.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(GraphicEraserTool, "pxl.system.debug.interaction.tools.GraphicEraserTool", nullptr)

void GraphicEraserTool::init(int, int) { initFrom(RESOURCE); }
