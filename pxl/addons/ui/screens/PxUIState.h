#pragma once

#include "lang/Dynamic.h"
#include "pxl/addons/transition/PxTransitionableState.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/screens/PxUIScreen.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class IFireTongue;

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
class PxUIState : public PxTransitionableState, public PxUIScreen<PxUIState> {
    LANG_CLASS(PxUIState, PxTransitionableState)

public:
    // Text provider shared by every layout screen; nothing sets it here.
    static std::shared_ptr<IFireTongue> static_tongue;

    // Hide the cursor while a sub-state is open.
    bool hideCursorOnSubstate = false;
    bool _cursorHidden = false;
    // Layout variables set before the layout exists; handed to the next
    // layout made, once.
    std::optional<std::map<std::string, std::string>> _ui_vars;

    // Tooltips, layout, cursor; loads the layout; then the transition in.
    void create() override;
    // Members, tooltips, then a pending rebuild.
    void update(double elapsed) override;
    void destroy() override;
    void openSubState(std::shared_ptr<PxSubState> subState) override;
    void closeSubState() override;
    // Only with reload_ui_on_resize: resizes the game and schedules a
    // rebuild for the next update. Then passes the resize on to the open
    // sub-state, which decides for itself.
    void onResize(std::int32_t width, std::int32_t height) override;

    // A layout with these arguments and _ui_vars as its variables (which
    // are then dropped).
    std::shared_ptr<PxUI> createUI(const Xml& data = nullptr, const std::shared_ptr<IEventGetter>& owner = nullptr,
                                           const std::shared_ptr<PxUI>& superIndex = nullptr,
                                           const std::shared_ptr<IFireTongue>& tongue = nullptr,
                                           const std::string& liveFilePath = "");
    void loadUIFromData(const Xml& data);
    // Replaces the layout with a new one read from "assets/xml/" + id +
    // ".xml" only (left unloaded when there is no such file); the cursor
    // keeps its widgets and the tooltips their registrations.
    void reloadUI();
    // Sets the layout variable, or keeps it for the layout to come.
    void setUIVariable(const std::string& key, const std::string& value);
    void _cleanupUIVars();
    void resizeScreen(double width, double height);

protected:
    PxUIState() = default;
    void init(std::shared_ptr<TransitionData> transIn = nullptr, std::shared_ptr<TransitionData> transOut = nullptr) {
        Super::init(std::move(transIn), std::move(transOut));
    }
};
