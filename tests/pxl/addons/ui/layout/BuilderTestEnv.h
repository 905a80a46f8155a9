#pragma once

#include "pxl/PxSprite.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/layout/PxUIGroup.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/addons/ui/text/PxUITooltipManager.h"
#include "pxl/addons/ui/interfaces/IPxUITooltipHost.h"
#include "tests/pxl/addons/ui/ControlTestEnv.h"

#include <memory>
#include <sstream>
#include <string>

namespace buildertest {

// A layout screen with a tooltip manager, which the layouts it hosts
// register their tooltips with.
class TooltipScreen : public widgettest::RecordingState, public IPxUITooltipHost {
    LANG_CLASS(TooltipScreen, widgettest::RecordingState)
public:
    std::shared_ptr<PxUI> ui;
    std::shared_ptr<PxUITooltipManager> manager;
    std::shared_ptr<PxUI> get_ui() const override { return ui; }
    void onShowTooltip(const std::shared_ptr<PxUITooltip>&) override {}
    std::shared_ptr<PxUITooltipManager> get_tooltips() const override { return manager; }
};

// Layouts built with the real builders in a running 240 x 135 game (blit
// mode) whose screen records events and hosts a tooltip manager. The
// layouts of tests/data/ui are known as "assets/xml/<file>", the built-in
// ones as "raw:pxl/pxl-ui/xml/<name>".
class BuilderTest : public controltest::ControlTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A layout of the text, owned by the screen.
    std::shared_ptr<PxUI> load(const std::string& text);
    // The widget filed under the name, as T (null when it is none).
    template <class T>
    static std::shared_ptr<T> get(const PxUI& ui, const std::string& name) {
        auto it = ui._asset_index.find(name);
        return it == ui._asset_index.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }
    // One line per widget, depth first: depth, name, class, position, size,
    // visibility.
    static std::string treeOf(const PxUI& ui);

    std::shared_ptr<TooltipScreen> host;
};

// One layout element parsed from its text.
inline PxUI::Xml element(const std::string& text) { return PxUIXml::parse(text, "test.xml"); }

}  // namespace buildertest
