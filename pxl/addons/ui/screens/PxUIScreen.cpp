/*
 * Builds, rebuilds and tears down the layout, tooltips and cursor for both kinds of layout screen.
 * A resize only sets a countdown; _updateLayout runs it down and calls the screen's reloadUI,
 * which leads to _reloadLayout, where the pending state is cleared. Calls through screen() reach
 * members that the concrete class declares or inherits from its state base, such as createUI, add
 * and remove.
 */
#include "pxl/addons/ui/screens/PxUIScreen.h"

#include "pxl/PxG.h"
#include "pxl/PxSubState.h"
#include "pxl/addons/ui/interfaces/IFireTongue.h"
#include "pxl/addons/ui/layout/U.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/addons/ui/screens/PxUIState.h"
#include "pxl/addons/ui/screens/PxUISubState.h"
#include "pxl/addons/ui/text/PxUITooltipManager.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"

#include <algorithm>
#include <type_traits>

template <class Screen>
typename PxUIScreen<Screen>::Xml PxUIScreen<Screen>::findLayout(const std::string& id) {
    if (auto data = U::xml(id)) return data;
    return U::xml(id, "xml", true, "");
}

template <class Screen>
void PxUIScreen<Screen>::_createLayout() {
    // Without a shared provider, a _tongue the screen already holds is kept.
    if (PxUIState::static_tongue) _tongue = PxUIState::static_tongue;
    if (_makeCursor) cursor = screen().createCursor();
    auto self = lang::self(&screen());
    // The manager knows its screen as a state or as a sub-state.
    if constexpr (std::is_base_of_v<PxSubState, Screen>)
        tooltips = lang::make<PxUITooltipManager>(nullptr, self);
    else
        tooltips = lang::make<PxUITooltipManager>(self, nullptr);
    // The tooltip manager has to exist by now, because the layout registers its tooltips there
    // through get_tooltips. The layout is made without data so that the text fallback can be
    // attached before load reads any texts.
    _ui = screen().createUI(nullptr, self, nullptr, _tongue);
    screen().add(_ui);
    if (getTextFallback) _ui->getTextFallback = getTextFallback;

    if (_xml_id.empty()) {
        _ui->load(nullptr);
    } else if (auto data = findLayout(_xml_id)) {
        _ui->load(data);
    }

    // Comes after the load, since the cursor collects its widgets from the finished layout; adding
    // it last also puts it over the layout.
    if (cursor && _ui) {
        screen().add(cursor);
        cursor->addWidgetsFromUI(_ui);
        cursor->findVisibleLocation(0);
    }
}

template <class Screen>
void PxUIScreen<Screen>::_updateLayout(double elapsed) {
    if (tooltips) tooltips->update(elapsed);
    // A countdown of 1 rebuilds on the next update, one of 2 on the update after that. A countdown
    // of 0 never starts a rebuild.
    if (_reload && _reload_countdown > 0) {
        --_reload_countdown;
        if (_reload_countdown == 0) screen().reloadUI();
    }
}

template <class Screen>
void PxUIScreen<Screen>::_scheduleReload(std::int32_t width, std::int32_t height, std::int32_t updates) {
    if (!reload_ui_on_resize) return;
    if (PxG::scaleMode) PxG::scaleMode->onMeasure(width, height);
    // Another resize before the rebuild restarts the countdown, so a quick series of resizes ends
    // in a single rebuild.
    _reload_countdown = updates;
    _reload = true;
}

// Does not look at this screen's reload_ui_on_resize, so a popup hears of the resize even when the
// screen beneath keeps its layout.
template <class Screen>
void PxUIScreen<Screen>::_resizeSubState(std::int32_t width, std::int32_t height) {
    if (auto open = screen().subState) open->onResize(width, height);
}

template <class Screen>
void PxUIScreen<Screen>::_reloadLayout(bool loadWhenMissing) {
    if (_ui) {
        screen().remove(_ui, true);
        _ui->destroy();
        _ui = nullptr;
    }
    _ui = screen().createUI(nullptr, lang::self(&screen()), nullptr, _tongue);
    screen().add(_ui);
    auto data = U::xml(_xml_id);
    if (data || loadWhenMissing) _ui->load(data);
    // Also cancels a rebuild still pending when reloadUI is called directly, which would otherwise
    // build the layout twice.
    _reload = false;
    _reload_countdown = 0;

    // The cursor points at the new widgets only (the old ones are
    // destroyed), from the place it had, and stays drawn over the layout.
    if (cursor) {
        // Both are read before clearWidgets so that they describe the old layout. The list is
        // restored before the place within it, and a negative place is raised to 0.
        const std::int32_t list = cursor->listIndex;
        const std::int32_t at = cursor->location;
        cursor->clearWidgets();
        cursor->addWidgetsFromUI(_ui);
        cursor->set_listIndex(list);
        cursor->findVisibleLocation(std::max(at, 0));
        screen().remove(cursor, true);
        screen().add(cursor);
    }
}

// Clearing _ui makes a second call do nothing.
template <class Screen>
void PxUIScreen<Screen>::_destroyLayout() {
    if (_ui) {
        _ui->destroy();
        screen().remove(_ui, true);
        _ui = nullptr;
    }
}

template <class Screen>
void PxUIScreen<Screen>::_destroyTooltips() {
    if (tooltips) {
        tooltips->destroy();
        tooltips = nullptr;
    }
}

template <class Screen>
void PxUIScreen<Screen>::getEvent(const std::string&, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                                  const std::shared_ptr<lang::Array>&) {}

template <class Screen>
lang::Dynamic PxUIScreen<Screen>::getRequest(const std::string&, const std::shared_ptr<lang::Object>&,
                                             const lang::Dynamic&, const std::shared_ptr<lang::Array>&) {
    return lang::Dynamic();
}

// With flag false the focus is cleared whichever widget is passed.
template <class Screen>
void PxUIScreen<Screen>::forceFocus(bool flag, const Widget& widget) {
    if (_ui) _ui->set_focus(flag ? widget : nullptr);
}

template <class Screen>
void PxUIScreen<Screen>::onShowTooltip(const std::shared_ptr<PxUITooltip>&) {}

// getEvent is virtual, so the code reaches the screen's override. The sender is null when the
// target is null or is not a lang::Object.
template <class Screen>
void PxUIScreen<Screen>::onCursorEvent(const std::string& code, const Widget& target) {
    getEvent(code, std::dynamic_pointer_cast<lang::Object>(target), lang::Dynamic(), nullptr);
}

// The first source present decides: an empty text from the provider is returned as it is, without
// trying the fallback.
template <class Screen>
std::string PxUIScreen<Screen>::getText(const std::string& flag, const std::string& context, bool safe) {
    if (_tongue) return _tongue->get(flag, context, safe);
    if (getTextFallback) return getTextFallback(flag, context, safe);
    return flag;
}

template <class Screen>
std::shared_ptr<PxUICursor> PxUIScreen<Screen>::createCursor() {
    // The callback holds the screen weakly and names the method as a
    // member of the screen's own class.
    using Handler = void (Screen::*)(const std::string&, const Widget&);
    return lang::make<PxUICursor>(
        PxUICursor::Callback::method(lang::self(&screen()), static_cast<Handler>(&PxUIScreen::onCursorEvent)));
}

template <class Screen>
void PxUIScreen<Screen>::cleanup() {
    if (_ui) _ui->cleanup();
}

// The member bodies are in this source file, so another Screen class needs its own line here to
// link. Both classes must be complete at this point for the base-class test in _createLayout.
template class PxUIScreen<PxUIState>;
template class PxUIScreen<PxUISubState>;
