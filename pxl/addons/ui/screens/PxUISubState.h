#pragma once

#include "lang/Dynamic.h"
#include "pxl/PxSubState.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/screens/PxUIScreen.h"

#include <cstdint>
#include <memory>
#include <string>

class IFireTongue;

// A sub-state (a screen opened over another) with the layout, tooltip and
// cursor machinery it shares with PxUIState (PxUIScreen). While it is open it is the innermost
// screen, so the events of every control on screen, the state's beneath
// included, reach its `getEvent`. Its create shows the mouse pointer and
// takes `reload_ui_on_resize` from the state that opened it when that is a
// PxUIState; a rebuild after a resize waits five updates.
//
// The layout is found as PxUIScreen::findLayout says; errors while reading
// it (a malformed document: lang::DataError) pass on to the caller.
class PxUISubState : public PxSubState, public PxUIScreen<PxUISubState> {
    LANG_CLASS(PxUISubState, PxSubState)

public:
    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    // Only with reload_ui_on_resize: resizes the game and schedules a
    // rebuild five updates away. Then passes the resize on to a sub-state
    // open over this one.
    void onResize(std::int32_t width, std::int32_t height) override;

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

protected:
    PxUISubState() = default;
    void init(std::uint32_t bgColor = 0) { Super::init(bgColor); }
};
