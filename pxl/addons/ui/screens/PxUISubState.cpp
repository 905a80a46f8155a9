/*
 * Runs a screen's layout alongside the life of its base sub-state. create builds the layout before
 * the base create, update advances the base first and the layout second, and destroy takes down
 * tooltips and layout while the base is still whole. A resize is handed to the scheduler first and
 * then to the nested sub-state.
 */
#include "pxl/addons/ui/screens/PxUISubState.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/addons/ui/screens/PxUIState.h"
#include "pxl/addons/ui/text/PxUITooltipManager.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/math/PxPoint.h"

LANG_DEFINE_CLASS(PxUISubState, "pxl.addons.ui.PxUISubState", nullptr)

void PxUISubState::create() {
    _createLayout();
    if (PxG::mouse) PxG::mouse->set_visible(true);
    tooltips->init();
    Super::create();
    cleanup();
    // Read once, at creation: a later change of the parent's flag is not followed, and a parent of
    // another type leaves the flag as it was.
    if (auto parent = std::dynamic_pointer_cast<PxUIState>(_parentState.lock()))
        reload_ui_on_resize = parent->reload_ui_on_resize;
}

void PxUISubState::update(double elapsed) {
    Super::update(elapsed);
    _updateLayout(elapsed);
}

void PxUISubState::onResize(std::int32_t width, std::int32_t height) {
    _scheduleReload(width, height, 5);
    _resizeSubState(width, height);
}

void PxUISubState::reloadUI() { _reloadLayout(true); }

void PxUISubState::destroy() {
    destroyed = true;
    _destroyTooltips();
    _destroyLayout();
    Super::destroy();
}

std::shared_ptr<PxUI> PxUISubState::createUI(const Xml& data, const std::shared_ptr<IEventGetter>& owner,
                                             const std::shared_ptr<PxUI>& superIndex,
                                             const std::shared_ptr<IFireTongue>& tongue,
                                             const std::string& liveFilePath) {
    return lang::make<PxUI>(data, owner, superIndex, tongue, liveFilePath);
}

void PxUISubState::forceScrollFactor(double x, double y) {
    if (!_ui) return;
    if (auto members = _ui->_sprites) {
        for (const auto& member : *members) {
            // Members that are not a PxObject have no scroll factor to set and are skipped.
            auto object = std::dynamic_pointer_cast<PxObject>(member);
            if (object && object->scrollFactor) object->scrollFactor.set(x, y);
        }
    }
    if (_ui->scrollFactor) _ui->scrollFactor.set(x, y);
}
