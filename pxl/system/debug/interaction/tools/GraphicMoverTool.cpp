/*
 * Loads the arrow picture Mover shows; both size arguments are ignored.
 */
#include "pxl/system/debug/interaction/tools/GraphicMoverTool.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(GraphicMoverTool, "pxl.system.debug.interaction.tools.GraphicMoverTool", nullptr)

void GraphicMoverTool::init(int, int) { initFrom(RESOURCE); }
