#pragma once

#include "lang/Dynamic.h"
#include "pxl/addons/transition/PxTransitionableState.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/interfaces/IPxUIState.h"
#include "pxl/addons/ui/interfaces/IPxUITooltipHost.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class IFireTongue;
class PxUICursor;
class PxUITooltipManager;

// The base of every full-screen menu screen: a state that owns one layout
// read from the layout file `_xml_id`, one tooltip manager and, when
// `_makeCursor` is set, a keyboard and gamepad cursor over the layout's
// buttons. The layout's own events, the controls' events (through
// PxUI::event, while no sub-state is open) and the cursor's events all end
// in `getEvent`, which a screen overrides. A subclass sets `_xml_id` and the
// flags, then calls `create`, then looks its widgets up in `_ui`.
//
// The layout is read from "assets/xml/" + id + ".xml", else from id +
// ".xml" (so an id may be a whole asset path without extension); when
// neither exists the layout stays empty and unloaded. A malformed document
// throws lang::DataError out of `create`.
class PxUIState : public PxTransitionableState, public IPxUIState, public IPxUITooltipHost {
    LANG_CLASS(PxUIState, PxTransitionableState)

public:
    using Xml = PxUI::Xml;
    using Widget = std::shared_ptr<IPxUIWidget>;

    // Text provider shared by every layout screen; nothing sets it here.
    static std::shared_ptr<IFireTongue> static_tongue;

    bool destroyed = false;
    std::shared_ptr<PxUICursor> cursor;
    // Hide the cursor while a sub-state is open.
    bool hideCursorOnSubstate = false;
    bool _cursorHidden = false;
    std::shared_ptr<PxUITooltipManager> tooltips;
    std::string _xml_id;
    bool _makeCursor = false;
    // Layout variables set before the layout exists; handed to the next
    // layout made, once.
    std::optional<std::map<std::string, std::string>> _ui_vars;
    std::shared_ptr<PxUI> _ui;
    std::shared_ptr<IFireTongue> _tongue;
    // Rebuild the layout in the first update after a window resize.
    bool reload_ui_on_resize = false;
    bool _reload = false;
    std::int32_t _reload_countdown = 0;
    // Text lookup handed to the layout when there is no text provider.
    PxUI::TextFallback getTextFallback;

    // The first document found for a layout id (see the class comment), or
    // null.
    static Xml findLayout(const std::string& id);

    // Tooltips, layout, cursor; loads the layout; then the transition in.
    void create() override;
    // Members, tooltips, then a pending rebuild.
    void update(double elapsed) override;
    void destroy() override;
    void openSubState(std::shared_ptr<PxSubState> subState) override;
    void closeSubState() override;
    // Only with reload_ui_on_resize: resizes the game and schedules a rebuild.
    void onResize(std::int32_t width, std::int32_t height) override;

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
    // A layout with these arguments and _ui_vars as its variables (which
    // are then dropped).
    std::shared_ptr<PxUI> createUI(const Xml& data = nullptr, const std::shared_ptr<IEventGetter>& owner = nullptr,
                                           const std::shared_ptr<PxUI>& superIndex = nullptr,
                                           const std::shared_ptr<IFireTongue>& tongue = nullptr,
                                           const std::string& liveFilePath = "");
    void loadUIFromData(const Xml& data);
    // Replaces the layout with a new one read from "assets/xml/" + id +
    // ".xml" only; the cursor keeps its widgets and the tooltips their
    // registrations.
    void reloadUI();
    // Sets the layout variable, or keeps it for the layout to come.
    void setUIVariable(const std::string& key, const std::string& value);
    void _cleanupUIVars();
    void cleanup();
    void resizeScreen(double width, double height);

protected:
    PxUIState() = default;
    void init(std::shared_ptr<TransitionData> transIn = nullptr, std::shared_ptr<TransitionData> transOut = nullptr) {
        Super::init(std::move(transIn), std::move(transOut));
    }
};
