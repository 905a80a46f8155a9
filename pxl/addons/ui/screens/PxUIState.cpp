/*
 * Ties the shared layout steps to the life of a full-screen state: create builds, update runs
 * tooltips and pending rebuilds, destroy tears down. It adds hiding the cursor under a sub-state
 * and keeping layout variables until a layout exists to take them.
 */
#include "pxl/addons/ui/screens/PxUIState.h"

#include "lang/ClassInfo.h"
#include "pxl/PxSubState.h"
#include "pxl/addons/ui/screens/PxUICursor.h"

LANG_DEFINE_CLASS(PxUIState, "pxl.addons.ui.PxUIState", nullptr)

std::shared_ptr<IFireTongue> PxUIState::static_tongue;

void PxUIState::create() {
    _createLayout();
    tooltips->init();
    Super::create();
    cleanup();
}

void PxUIState::update(double elapsed) {
    // Members update first, so a rebuild never destroys the layout in the middle of their update.
    Super::update(elapsed);
    _updateLayout(elapsed);
}

void PxUIState::onResize(std::int32_t width, std::int32_t height) {
    _scheduleReload(width, height, 1);
    _resizeSubState(width, height);
}

void PxUIState::reloadUI() { _reloadLayout(false); }

void PxUIState::destroy() {
    destroyed = true;
    // The layout goes before the tooltip manager it registered with.
    _destroyLayout();
    _destroyTooltips();
    Super::destroy();
}

void PxUIState::openSubState(std::shared_ptr<PxSubState> subState) {
    // _cursorHidden is set only if the cursor was visible, so closeSubState does not reveal one
    // the screen had hidden itself.
    if (cursor && hideCursorOnSubstate && cursor->visible) {
        _cursorHidden = true;
        cursor->set_visible(false);
    }
    Super::openSubState(std::move(subState));
}

void PxUIState::closeSubState() {
    if (cursor && hideCursorOnSubstate && _cursorHidden) {
        _cursorHidden = false;
        cursor->set_visible(true);
    }
    Super::closeSubState();
}

std::shared_ptr<PxUI> PxUIState::createUI(const Xml& data, const std::shared_ptr<IEventGetter>& owner,
                                          const std::shared_ptr<PxUI>& superIndex,
                                          const std::shared_ptr<IFireTongue>& tongue,
                                          const std::string& liveFilePath) {
    // The variables are passed at construction, so they are in place before load.
    auto ui = lang::make<PxUI>(data, owner, superIndex, tongue, liveFilePath, _ui_vars);
    _cleanupUIVars();
    return ui;
}

void PxUIState::loadUIFromData(const Xml& data) {
    if (_ui) _ui->load(data);
}

// Before a layout exists, setting the same key again replaces the stored value.
void PxUIState::setUIVariable(const std::string& key, const std::string& value) {
    if (_ui) {
        _ui->setVariable(key, value);
        return;
    }
    if (!_ui_vars) _ui_vars.emplace();
    (*_ui_vars)[key] = value;
}

void PxUIState::_cleanupUIVars() { _ui_vars.reset(); }

void PxUIState::resizeScreen(double, double) {}
