#include "pxl/addons/ui/screens/PxUIState.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/PxSubState.h"
#include "pxl/addons/ui/interfaces/IFireTongue.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/addons/ui/text/PxUITooltipManager.h"
#include "pxl/addons/ui/layout/U.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"

LANG_DEFINE_CLASS(PxUIState, "pxl.addons.ui.PxUIState", nullptr)

std::shared_ptr<IFireTongue> PxUIState::static_tongue;

PxUIState::Xml PxUIState::findLayout(const std::string& id) {
    if (auto data = U::xml(id)) return data;
    return U::xml(id, "xml", true, "");
}

void PxUIState::create() {
    if (static_tongue) _tongue = static_tongue;
    if (_makeCursor) cursor = createCursor();
    auto self = lang::self(this);
    tooltips = lang::make<PxUITooltipManager>(self, nullptr);
    _ui = createUI(nullptr, self, nullptr, _tongue);
    add(_ui);
    if (getTextFallback) _ui->getTextFallback = getTextFallback;

    if (_xml_id.empty()) {
        _ui->load(nullptr);
    } else if (auto data = findLayout(_xml_id)) {
        _ui->load(data);
    }

    if (cursor && _ui) {
        add(cursor);
        cursor->addWidgetsFromUI(_ui);
        cursor->findVisibleLocation(0);
    }
    tooltips->init();
    Super::create();
    cleanup();
}

void PxUIState::update(double elapsed) {
    Super::update(elapsed);
    if (tooltips) tooltips->update(elapsed);
    if (_reload && _reload_countdown > 0) {
        --_reload_countdown;
        if (_reload_countdown == 0) reloadUI();
    }
}

void PxUIState::onResize(std::int32_t width, std::int32_t height) {
    if (!reload_ui_on_resize) return;
    if (PxG::scaleMode) PxG::scaleMode->onMeasure(width, height);
    _reload_countdown = 1;
    _reload = true;
}

void PxUIState::reloadUI() {
    if (_ui) {
        remove(_ui, true);
        _ui->destroy();
        _ui = nullptr;
    }
    _ui = createUI(nullptr, lang::self(this), nullptr, _tongue);
    add(_ui);
    if (auto data = U::xml(_xml_id)) _ui->load(data);
    _reload = false;
    _reload_countdown = 0;
}

void PxUIState::destroy() {
    destroyed = true;
    if (_ui) {
        _ui->destroy();
        remove(_ui, true);
        _ui = nullptr;
    }
    if (tooltips) {
        tooltips->destroy();
        tooltips = nullptr;
    }
    Super::destroy();
}

void PxUIState::openSubState(std::shared_ptr<PxSubState> subState) {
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

void PxUIState::getEvent(const std::string&, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                         const std::shared_ptr<lang::Array>&) {}

lang::Dynamic PxUIState::getRequest(const std::string&, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                                    const std::shared_ptr<lang::Array>&) {
    return lang::Dynamic();
}

void PxUIState::forceFocus(bool flag, const Widget& widget) {
    if (_ui) _ui->set_focus(flag ? widget : nullptr);
}

void PxUIState::onShowTooltip(const std::shared_ptr<PxUITooltip>&) {}

void PxUIState::onCursorEvent(const std::string& code, const Widget& target) {
    getEvent(code, std::dynamic_pointer_cast<lang::Object>(target), lang::Dynamic(), nullptr);
}

std::string PxUIState::getText(const std::string& flag, const std::string& context, bool safe) {
    if (_tongue) return _tongue->get(flag, context, safe);
    if (getTextFallback) return getTextFallback(flag, context, safe);
    return flag;
}

std::shared_ptr<PxUICursor> PxUIState::createCursor() {
    return lang::make<PxUICursor>(PxUICursor::Callback::method(lang::self(this), &PxUIState::onCursorEvent));
}

std::shared_ptr<PxUI> PxUIState::createUI(const Xml& data, const std::shared_ptr<IEventGetter>& owner,
                                          const std::shared_ptr<PxUI>& superIndex,
                                          const std::shared_ptr<IFireTongue>& tongue,
                                          const std::string& liveFilePath) {
    auto ui = lang::make<PxUI>(data, owner, superIndex, tongue, liveFilePath, _ui_vars);
    _cleanupUIVars();
    return ui;
}

void PxUIState::loadUIFromData(const Xml& data) {
    if (_ui) _ui->load(data);
}

void PxUIState::setUIVariable(const std::string& key, const std::string& value) {
    if (_ui) {
        _ui->setVariable(key, value);
        return;
    }
    if (!_ui_vars) _ui_vars.emplace();
    (*_ui_vars)[key] = value;
}

void PxUIState::_cleanupUIVars() { _ui_vars.reset(); }

void PxUIState::cleanup() {
    if (_ui) _ui->cleanup();
}

void PxUIState::resizeScreen(double, double) {}
