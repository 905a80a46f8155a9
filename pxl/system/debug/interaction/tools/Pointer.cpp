/*
 * Draws a selection rectangle that other code switches on and fills in. The rectangle is taken
 * from the pool at construction, before any window is bound, and goes back in destroy.
 */
#include "pxl/system/debug/interaction/tools/Pointer.h"

#include "lang/ClassInfo.h"
#include "platform/display/Graphics.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/debug/interaction/Interaction.h"
#include "pxl/system/debug/interaction/tools/GraphicCursorCross.h"
#include "pxl/util/PxDestroyUtil.h"

LANG_DEFINE_CLASS(Pointer, "pxl.system.debug.interaction.tools.Pointer", nullptr)

void Pointer::init() {
    Super::init();
    _selectionArea = PxRect::get(0, 0, 0, 0);
}

std::shared_ptr<Tool> Pointer::init(const std::shared_ptr<Interaction>& brain) {
    Super::init(brain);
    // Named first, since setButton and setCursor both read the name.
    _name = "Pointer";
    setButton(GraphicCursorCross::staticClass());
    setCursor(lang::make<GraphicCursorCross>(0, 0));
    return lang::self(this);
}

void Pointer::draw() {
    auto brain = _brain.lock();
    if (!brain) return;
    auto gfx = brain->getDebugGraphics();
    if (!gfx) return;
    if (_selectionHappening && _selectionArea && PxG::camera) {
        gfx->lineStyle(0.9, 0xBB0000);
        // World to screen: with the camera scrolled to x 100, an area at x 150 is drawn at 50.
        gfx->drawRect(_selectionArea->x - PxG::camera->scroll->x, _selectionArea->y - PxG::camera->scroll->y,
                      _selectionArea->width, _selectionArea->height);
    }
    // Runs even when no rectangle was drawn.
    brain->copyDebugGraphics();
}

void Pointer::destroy() {
    Super::destroy();
    _selectionArea = PxDestroyUtil::put(_selectionArea);
}
