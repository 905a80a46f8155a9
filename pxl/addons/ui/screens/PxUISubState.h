#pragma once

#include "lang/Dynamic.h"
#include "pxl/PxSubState.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/interfaces/IPxUIState.h"
#include "pxl/addons/ui/interfaces/IPxUITooltipHost.h"

#include <cstdint>
#include <memory>
#include <string>

class IFireTongue;
class PxUICursor;
class PxUITooltipManager;

// A sub-state (a screen opened over another) with the layout, tooltip and
// cursor machinery of PxUIState. While it is open it is the innermost
// screen, so the events of every control on screen, the state's beneath
// included, reach its `getEvent`. Its create shows the mouse pointer and
// takes `reload_ui_on_resize` from the state that opened it when that is a
// PxUIState; a rebuild after a resize waits five updates.
//
// The layout is found as PxUIState::findLayout does; errors while reading
// it (a malformed document: lang::DataError) pass on to the caller.
class PxUISubState : public PxSubState, public IPxUIState, public IPxUITooltipHost {
    LANG_CLASS(PxUISubState, PxSubState)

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
    bool reload_ui_on_resize = false;
    bool _reload = false;
    std::int32_t _reload_countdown = 0;
    PxUI::TextFallback getTextFallback;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    void onResize(std::int32_t width, std::int32_t height) override;

    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override;
    lang::Dynamic getRequest(const std::string& name, const std::shared_ptr<lang::Object>& sender,
                             const lang::Dynamic& data, const std::shared_ptr<lang::Array>& params) override;
    void forceFocus(bool flag, const Widget& widget) override;
    std::shared_ptr<PxUI> get_ui() const override { return _ui; }
    // The layout registers its widgets' tooltips with this manager and reads
    // texts and fonts through this provider.
    std::shared_ptr<PxUITooltipManager> get_tooltips() const override { return tooltips; }
    std::shared_ptr<IFireTongue> get_tongue() const override { return _tongue; }
    void onShowTooltip(const std::shared_ptr<PxUITooltip>& tooltip) override;

    void onCursorEvent(const std::string& code, const Widget& target);
    std::string getText(const std::string& flag, const std::string& context = "ui", bool safe = true);
    std::shared_ptr<PxUICursor> createCursor();
    // A layout with these arguments and no initial variables.
    std::shared_ptr<PxUI> createUI(const Xml& data = nullptr, const std::shared_ptr<IEventGetter>& owner = nullptr,
                                           const std::shared_ptr<PxUI>& superIndex = nullptr,
                                           const std::shared_ptr<IFireTongue>& tongue = nullptr,
                                           const std::string& liveFilePath = "");
    // A new layout read from "assets/xml/" + id + ".xml" only, loaded (empty
    // when there is no such file).
    void reloadUI();
    // The scroll factor of every member of the layout, then the layout's.
    void forceScrollFactor(double x, double y);
    void cleanup();

protected:
    PxUISubState() = default;
    void init(std::uint32_t bgColor = 0) { Super::init(bgColor); }
};
