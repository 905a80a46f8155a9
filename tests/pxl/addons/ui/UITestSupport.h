#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "lang/Object.h"
#include "platform/assets/AssetLibrary.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/layout/PxUIRegion.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/addons/ui/interfaces/IEventGetter.h"
#include "pxl/addons/ui/interfaces/IHasParams.h"
#include "tests/pxl/EngineGlobals.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uitest {

using Xml = PxUI::Xml;

// An element parsed from text, as a layout document holds it.
Xml xml(const std::string& text);

// An owner that writes down every event and request it gets and answers
// requests through `answer` (null when unset).
class Owner : public lang::Object, public IEventGetter {
    LANG_CLASS(Owner, lang::Object)
public:
    struct Call {
        std::string name;
        std::shared_ptr<lang::Object> sender;
        lang::Dynamic data;
        std::shared_ptr<lang::Array> params;
    };
    std::vector<Call> events;
    std::vector<Call> requests;
    std::function<lang::Dynamic(const Call&)> answer;

    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override;
    lang::Dynamic getRequest(const std::string& name, const std::shared_ptr<lang::Object>& sender,
                             const lang::Dynamic& data, const std::shared_ptr<lang::Array>& params) override;
    // The names of the events received, in order.
    std::vector<std::string> eventNames() const;
};

// The widget every stand-in builder makes: a region that remembers the
// element kind it was built for and takes parameters.
class StandIn : public PxUIRegion, public IHasParams {
    LANG_CLASS(StandIn, PxUIRegion)
public:
    std::string kind;
    std::int32_t resizes = 0;
    void resize(double width, double height) override;

protected:
    void init(std::string kind = "") {
        Super::init(0, 0, 16, 16);
        this->kind = std::move(kind);
    }
};

// A layout whose builders make stand-ins: an element's kind (its lower-cased
// name, or "button_toggle" for a toggle button), its parameters, and its
// width, height, x and y when they are plain numbers. Nested layouts are
// stand-in layouts too.
class StandInUI : public PxUI {
    LANG_CLASS(StandInUI, PxUI)
public:
    std::shared_ptr<PxUI> createUI(const Xml& data) override;
    double _loadWidth(const Xml& data, double def, const std::string& attribute,
                      const std::string& defaultRound) override;
    double _loadHeight(const Xml& data, double def, const std::string& attribute,
                       const std::string& defaultRound) override;
    void _loadPosition(const Xml& data, const Widget& thing) override;
    Widget _loadBar(const Xml& data) override { return standIn("bar", data); }
    Widget _loadBox(const Xml& data) override { return standIn("box", data); }
    Widget _loadButton(const Xml& data, bool, bool isToggle, const std::string&) override {
        return standIn(isToggle ? "button_toggle" : "button", data);
    }
    Widget _loadCheckBox(const Xml& data) override { return standIn("checkbox", data); }
    Widget _loadInputText(const Xml& data) override { return standIn("input_text", data); }
    Widget _loadLine(const Xml& data) override { return standIn("line", data); }
    Widget _load9SliceSprite(const Xml& data) override { return standIn("nine_slice", data); }
    Widget _loadNumericStepper(const Xml& data) override { return standIn("numeric_stepper", data); }
    Widget _loadDropDownMenu(const Xml& data) override { return standIn("dropdown", data); }
    Widget _loadRadioGroup(const Xml& data) override { return standIn("radio_group", data); }
    Widget _loadRegion(const Xml& data) override { return standIn("region", data); }
    Widget _loadSprite(const Xml& data) override { return standIn("sprite", data); }
    Widget _loadTabMenu(const Xml& data) override { return standIn("tab_menu", data); }
    Widget _loadText(const Xml& data) override { return standIn("text", data); }
    Widget _loadTileTest(const Xml& data) override { return standIn("tile_test", data); }

    // The prepared elements the builders were given, in order.
    std::vector<Xml> built;
    // The stand-ins the builders made, in order.
    std::vector<std::shared_ptr<StandIn>> made;

protected:
    void init(const Xml& data = nullptr, const std::shared_ptr<IEventGetter>& owner = nullptr,
              const std::shared_ptr<PxUI>& superIndex = nullptr) {
        Super::init(data, owner, superIndex);
    }

private:
    Widget standIn(const std::string& kind, const Xml& data);
};

// Layout tests run on a 240 x 135 game with an empty graphics cache and an
// asset library that knows the layouts of tests/data/ui (as
// "assets/xml/<file>") and the built-in layouts.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A top-level stand-in layout of the text, owned by `owner`.
    std::shared_ptr<StandInUI> load(const std::string& text);
    // The stand-in filed under the name, or null.
    static std::shared_ptr<StandIn> standIn(const PxUI& ui, const std::string& name);

    std::shared_ptr<platform::AssetLibrary> library;
    std::shared_ptr<Owner> owner;

private:
    pxltest::EngineGlobals _globals;
};

}  // namespace uitest
