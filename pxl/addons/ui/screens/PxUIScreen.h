#pragma once

#include "lang/Dynamic.h"
#include "pxl/addons/ui/interfaces/IPxUIState.h"
#include "pxl/addons/ui/interfaces/IPxUITooltipHost.h"
#include "pxl/addons/ui/layout/PxUI.h"

#include <cstdint>
#include <memory>
#include <string>

class IFireTongue;
class PxUICursor;
class PxUITooltipManager;

// What the layout state and the layout sub-state share, written once: one
// layout read from the layout file `_xml_id`, one tooltip manager, when
// `_makeCursor` is set a keyboard and gamepad cursor over the layout's
// buttons, the rebuild of the layout after a window resize, and the routes
// by which the layout's, the controls' and the cursor's events reach the
// screen's `getEvent`, which a screen overrides.
//
// `Screen` is the state class that derives from this one (PxUIState or
// PxUISubState, which instantiate it in PxUIScreen.cpp). Its create,
// update, onResize, reloadUI and destroy call the steps below and add what
// differs between a state and a sub-state.
template <class Screen>
class PxUIScreen : public IPxUIState, public IPxUITooltipHost {
public:
    using Xml = PxUI::Xml;
    using Widget = std::shared_ptr<IPxUIWidget>;

    bool destroyed = false;
    std::shared_ptr<PxUICursor> cursor;
    bool _makeCursor = false;
    std::shared_ptr<PxUITooltipManager> tooltips;
    std::string _xml_id;
    std::shared_ptr<PxUI> _ui;
    std::shared_ptr<IFireTongue> _tongue;
    // Rebuild the layout some updates after a window resize.
    bool reload_ui_on_resize = false;
    bool _reload = false;
    std::int32_t _reload_countdown = 0;
    // Text lookup handed to the layout when there is no text provider.
    PxUI::TextFallback getTextFallback;

    // The first document found for a layout id: "assets/xml/" + id +
    // ".xml", else id + ".xml" (so an id may be a whole asset path without
    // extension); null when neither exists.
    static Xml findLayout(const std::string& id);

    // The event hook; ignores every event here.
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override;
    // None: a layout asking for a widget of an unknown tag gets none.
    lang::Dynamic getRequest(const std::string& name, const std::shared_ptr<lang::Object>& sender,
                             const lang::Dynamic& data, const std::shared_ptr<lang::Array>& params) override;
    void forceFocus(bool flag, const Widget& widget) override;
    std::shared_ptr<PxUI> get_ui() const override { return _ui; }
    // The layout registers its widgets' tooltips with this manager and reads
    // texts and fonts through this provider.
    std::shared_ptr<PxUITooltipManager> get_tooltips() const override { return tooltips; }
    std::shared_ptr<IFireTongue> get_tongue() const override { return _tongue; }
    // Called by the tooltip manager for every tooltip it shows; does nothing.
    void onShowTooltip(const std::shared_ptr<PxUITooltip>& tooltip) override;

    // The cursor's callback: getEvent(code, widget, null, null).
    void onCursorEvent(const std::string& code, const Widget& target);
    // The text provider's text, else getTextFallback's, else the flag.
    std::string getText(const std::string& flag, const std::string& context = "ui", bool safe = true);
    // A cursor reporting to onCursorEvent, with the default keys and image.
    std::shared_ptr<PxUICursor> createCursor();
    void cleanup();

protected:
    // The first part of create: the shared text provider (when one is set),
    // the cursor, the tooltip manager, a layout from the screen's createUI
    // added to the screen and loaded from `_xml_id` (a layout with no id
    // loads empty; one whose file is missing stays unloaded), then the
    // cursor added over the layout's widgets. Errors while reading the
    // layout (a malformed document: lang::DataError) pass on.
    void _createLayout();
    // The tooltips' update, then a pending rebuild when its countdown ends.
    void _updateLayout(double elapsed);
    // Only with reload_ui_on_resize: measures the game for the new window
    // size and schedules a rebuild `updates` updates away.
    void _scheduleReload(std::int32_t width, std::int32_t height, std::int32_t updates);
    // Hands a window resize on to the sub-state open over this screen, so
    // that an open popup rebuilds too.
    void _resizeSubState(std::int32_t width, std::int32_t height);
    // Replaces the layout with a new one from the screen's createUI, read
    // from "assets/xml/" + `_xml_id` + ".xml" only; when that file is missing
    // the new layout is loaded empty (loadWhenMissing) or left unloaded. The
    // cursor then points at the new layout's widgets, at the list and place
    // it had, and is drawn over the new layout; the tooltips keep their
    // registrations.
    void _reloadLayout(bool loadWhenMissing);
    // Destroys the layout and takes it off the screen.
    void _destroyLayout();
    // Destroys the tooltip manager.
    void _destroyTooltips();

private:
    Screen& screen() { return static_cast<Screen&>(*this); }
};
