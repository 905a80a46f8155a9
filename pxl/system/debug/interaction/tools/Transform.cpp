/*
 * Picks a target from the window's selection and draws an outline and handles through four shared
 * markers. Activation chooses the target and draw shows it while the tool stays active;
 * deactivation gives the window its selection frames back but keeps the target. The markers start
 * at 0, 0 and are only read by the drawing code here. The state-switch listener added in init must
 * be taken off again in destroy.
 */
#include "pxl/system/debug/interaction/tools/Transform.h"

#include "lang/ClassInfo.h"
#include "platform/display/Graphics.h"
#include "platform/text/TextField.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/debug/Tooltip.h"
#include "pxl/system/debug/TooltipOverlay.h"
#include "pxl/system/debug/interaction/Interaction.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorDefault.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorRotate.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorScaleX.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorScaleXY.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorScaleY.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformTool.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/util/PxSignal0.h"

LANG_DEFINE_CLASS(Transform, "pxl.system.debug.interaction.tools.Transform", nullptr)

std::shared_ptr<Tool> Transform::init(const std::shared_ptr<Interaction>& brain) {
    Super::init(brain);
    _name = "Transform";
    setButton(GraphicTransformTool::staticClass());
    setCursor(lang::make<GraphicTransformCursorDefault>(0, 0));
    brain->registerCustomCursor("transformRotate", lang::make<GraphicTransformCursorRotate>(0, 0));
    brain->registerCustomCursor("transformScaleX", lang::make<GraphicTransformCursorScaleX>(0, 0));
    brain->registerCustomCursor("transformScaleY", lang::make<GraphicTransformCursorScaleY>(0, 0));
    brain->registerCustomCursor("transformScaleXY", lang::make<GraphicTransformCursorScaleXY>(0, 0));
    // This is Transform's own field, which hides the base field of the same name; setButton has
    // already stored the button's tooltip in the base one, so the two live side by side.
    _tooltip = Tooltip::add(nullptr, "");
    _tooltip->textField->setWordWrap(false);
    for (int i = 0; i < 4; ++i) _markers.push_back(PxPoint::get(0, 0));
    // Needs the tooltip made above, since this is what hides it at the start.
    stopAction();
    if (PxG::signals)
        PxG::signals->preStateSwitch->add(PxSignal0::Listener::method(lang::self(this), &Transform::onPreStateSwitch));
    return lang::self(this);
}

// Drops the shared pointer so that the tool doesn't keep an object of the old state alive.
void Transform::onPreStateSwitch() { _target = nullptr; }

void Transform::stopAction() {
    _actionHappening = false;
    _actionMarker = -1;
    if (_tooltip) _tooltip->setVisible(false);
}

void Transform::activate() {
    // Cleared before the checks, so an empty selection leaves no target from an earlier
    // activation.
    _target = nullptr;
    auto brain = _brain.lock();
    if (!brain || !brain->selectedItems || brain->selectedItems->length == 0) return;
    const auto& members = brain->selectedItems->members;
    for (std::size_t i = 0; members && i < members->size(); ++i) {
        auto object = std::dynamic_pointer_cast<PxObject>((*members)[i]);
        // Members that are no PxObject, have no scroll factor or are off screen are passed over;
        // the first match in list order wins.
        if (object && object->scrollFactor && object->isOnScreen()) {
            _target = object;
            break;
        }
    }
    // Reached for any non-empty selection, even if no member qualified as target.
    brain->shouldDrawItemsSelection = false;
}

void Transform::deactivate() {
    if (auto brain = _brain.lock()) brain->shouldDrawItemsSelection = true;
}

void Transform::draw() {
    auto brain = _brain.lock();
    if (!brain) return;
    auto gfx = brain->getDebugGraphics();
    if (!gfx || !_target || !isActive()) return;
    drawTargetAreaOutline(*gfx);
    drawMarkers(*gfx);
    brain->copyDebugGraphics();
}

void Transform::lineStyle(platform::Graphics& graphics) const {
    // The mask drops the top byte, turning 0xFFFF00FF into 0xFF00FF; opacity is passed separately
    // as 1.
    graphics.lineStyle(LINE_THICKNESS, COLOR & 0xFFFFFF, 1, false);
}

void Transform::drawTargetAreaOutline(platform::Graphics& graphics) {
    if (_markers.empty()) return;
    lineStyle(graphics);
    graphics.moveTo(_markers[0]->x, _markers[0]->y);
    // The first pass draws to the starting point itself, adding no length; the line after the loop
    // closes the shape.
    for (const auto& marker : _markers) graphics.lineTo(marker->x, marker->y);
    graphics.lineTo(_markers[0]->x, _markers[0]->y);
}

void Transform::drawMarkers(platform::Graphics& graphics) {
    lineStyle(graphics);
    graphics.beginFill(COLOR & 0xFFFFFF);
    for (std::size_t i = 0; i < _markers.size(); ++i) {
        const auto& m = _markers[i];
        if (i == 0)
            graphics.drawCircle(m->x, m->y, 2.7);
        else
            graphics.drawRect(m->x - 1.5, m->y - 1.5, 3, 3);
    }
    graphics.endFill();
}

void Transform::destroy() {
    // The base step removes the button's tooltip; the readout is a separate field and is removed
    // below.
    Super::destroy();
    if (PxG::signals)
        PxG::signals->preStateSwitch->remove(
            PxSignal0::Listener::method(lang::self(this), &Transform::onPreStateSwitch));
    Tooltip::remove(_tooltip);
    _tooltip = nullptr;
    _target = nullptr;
    for (auto& marker : _markers)
        if (marker) marker->put();
    _markers.clear();
}
