#include "pxl/addons/ui/screens/PxUISubState.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/addons/ui/screens/PxUIState.h"
#include "pxl/addons/ui/text/PxUITooltipManager.h"
#include "pxl/addons/ui/layout/U.h"
#include "pxl/addons/ui/interfaces/IFireTongue.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"

LANG_DEFINE_CLASS(PxUISubState, "pxl.addons.ui.PxUISubState", nullptr)

void PxUISubState::create() {
    if (PxUIState::static_tongue) _tongue = PxUIState::static_tongue;
    if (_makeCursor) cursor = createCursor();
    auto self = lang::self(this);
    tooltips = lang::make<PxUITooltipManager>(nullptr, self);
    _ui = createUI(nullptr, self, nullptr, _tongue);
    add(_ui);
    _ui->getTextFallback = getTextFallback;

    if (_xml_id.empty()) {
        _ui->load(nullptr);
    } else if (auto data = PxUIState::findLayout(_xml_id)) {
        _ui->load(data);
    }

    if (cursor && _ui) {
        add(cursor);
        cursor->addWidgetsFromUI(_ui);
        cursor->findVisibleLocation(0);
    }
    if (PxG::mouse) PxG::mouse->set_visible(true);
    tooltips->init();
    Super::create();
    cleanup();
    if (auto parent = std::dynamic_pointer_cast<PxUIState>(_parentState.lock()))
        reload_ui_on_resize = parent->reload_ui_on_resize;
}

void PxUISubState::update(double elapsed) {
    Super::update(elapsed);
    if (tooltips) tooltips->update(elapsed);
    if (_reload && _reload_countdown > 0) {
        --_reload_countdown;
        if (_reload_countdown == 0) reloadUI();
    }
}

void PxUISubState::onResize(std::int32_t width, std::int32_t height) {
    if (!reload_ui_on_resize) return;
    if (PxG::scaleMode) PxG::scaleMode->onMeasure(width, height);
    _reload_countdown = 5;
    _reload = true;
}

void PxUISubState::reloadUI() {
    if (_ui) {
        remove(_ui, true);
        _ui->destroy();
        _ui = nullptr;
    }
    _ui = createUI(nullptr, lang::self(this), nullptr, _tongue);
    add(_ui);
    _ui->load(U::xml(_xml_id));
    _reload = false;
    _reload_countdown = 0;
}

void PxUISubState::destroy() {
    destroyed = true;
    if (tooltips) {
        tooltips->destroy();
        tooltips = nullptr;
    }
    if (_ui) {
        _ui->destroy();
        remove(_ui, true);
        _ui = nullptr;
    }
    Super::destroy();
}

void PxUISubState::getEvent(const std::string&, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                            const std::shared_ptr<lang::Array>&) {}

lang::Dynamic PxUISubState::getRequest(const std::string&, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                                       const std::shared_ptr<lang::Array>&) {
    return lang::Dynamic();
}

void PxUISubState::forceFocus(bool flag, const Widget& widget) {
    if (_ui) _ui->set_focus(flag ? widget : nullptr);
}

void PxUISubState::onShowTooltip(const std::shared_ptr<PxUITooltip>&) {}

void PxUISubState::onCursorEvent(const std::string& code, const Widget& target) {
    getEvent(code, std::dynamic_pointer_cast<lang::Object>(target), lang::Dynamic(), nullptr);
}

std::string PxUISubState::getText(const std::string& flag, const std::string& context, bool safe) {
    if (_tongue) return _tongue->get(flag, context, safe);
    if (getTextFallback) return getTextFallback(flag, context, safe);
    return flag;
}

std::shared_ptr<PxUICursor> PxUISubState::createCursor() {
    return lang::make<PxUICursor>(PxUICursor::Callback::method(lang::self(this), &PxUISubState::onCursorEvent));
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
            auto object = std::dynamic_pointer_cast<PxObject>(member);
            if (object && object->scrollFactor) object->scrollFactor.set(x, y);
        }
    }
    if (_ui->scrollFactor) _ui->scrollFactor.set(x, y);
}

void PxUISubState::cleanup() {
    if (_ui) _ui->cleanup();
}
