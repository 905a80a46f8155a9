/*
 * Sets up a tool whose icon and cursor come from one graphic class, holding a pooled point from
 * init to destroy.
 */
#include "pxl/system/debug/interaction/tools/Mover.h"

#include "lang/ClassInfo.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/debug/interaction/Interaction.h"
#include "pxl/system/debug/interaction/tools/GraphicMoverTool.h"
#include "pxl/util/PxDestroyUtil.h"

LANG_DEFINE_CLASS(Mover, "pxl.system.debug.interaction.tools.Mover", nullptr)

std::shared_ptr<Tool> Mover::init(const std::shared_ptr<Interaction>& brain) {
    Super::init(brain);
    // The window and its pointer must both exist by now.
    _lastCursorPosition = PxPoint::get(brain->pxlPointer->x, brain->pxlPointer->y);
    _name = "Mover";
    // Set before setButton, which builds the tooltip "Mover (Shift)" from it.
    _shortcut = "Shift";
    setButton(GraphicMoverTool::staticClass());
    setCursor(lang::make<GraphicMoverTool>(0, 0));
    return lang::self(this);
}

void Mover::destroy() {
    Super::destroy();
    _lastCursorPosition = PxDestroyUtil::put(_lastCursorPosition);
}
