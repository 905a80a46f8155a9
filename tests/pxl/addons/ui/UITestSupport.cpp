/*
 * Supports layout tests that look at what a layout builds without using real controls. LayoutTest
 * registers the test layouts as the default asset library, and its `load` parses a text and builds
 * a StandInUI owned by a recording Owner. The layout's builders all end in `StandInUI::standIn`,
 * which notes the element and returns a plain region sized from it. Sizes and positions are read
 * as bare numbers only; anything else falls back to a default.
 */
#include "tests/pxl/addons/ui/UITestSupport.h"

#include "lang/Std.h"
#include "platform/assets/Assets.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/layout/U.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "tests/TestSupport.h"
#include "tests/pxl/addons/ui/LayoutLibrary.h"

#include <cmath>

LANG_DEFINE_CLASS(uitest::Owner, "test.ui.Owner", nullptr)
LANG_DEFINE_CLASS(uitest::StandIn, "test.ui.StandIn", nullptr)
LANG_DEFINE_CLASS(uitest::StandInUI, "test.ui.StandInUI", nullptr)

namespace uitest {

Xml xml(const std::string& text) { return PxUIXml::parse(text, "test.xml"); }

void Owner::getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                     const std::shared_ptr<lang::Array>& params) {
    events.push_back({name, sender, data, params});
}

lang::Dynamic Owner::getRequest(const std::string& name, const std::shared_ptr<lang::Object>& sender,
                                const lang::Dynamic& data, const std::shared_ptr<lang::Array>& params) {
    requests.push_back({name, sender, data, params});
    // The request is recorded before it is answered, so `answer` receives the stored entry and
    // already finds it in `requests`.
    return answer ? answer(requests.back()) : lang::Dynamic();
}

std::vector<std::string> Owner::eventNames() const {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    return names;
}

void StandIn::resize(double width, double height) {
    ++resizes;
    Super::resize(width, height);
}

std::shared_ptr<PxUI> StandInUI::createUI(const Xml& data) {
    // A nested layout has this one as both its owner and its super index.
    auto self = lang::self(this);
    return lang::make<StandInUI>(data, self, self);
}

namespace {

// The attribute when it is a plain number, else the default.
double plain(const Xml& data, const std::string& attribute, double def) {
    auto text = data->get(attribute);
    if (!text || !U::isStrNum(*text)) return def;
    double v = lang::Std::parseFloat(*text);
    return std::isnan(v) ? def : v;
}

}  // namespace

double StandInUI::_loadWidth(const Xml& data, double def, const std::string& attribute, const std::string&) {
    return plain(data, attribute, def);
}

double StandInUI::_loadHeight(const Xml& data, double def, const std::string& attribute, const std::string&) {
    return plain(data, attribute, def);
}

void StandInUI::_loadPosition(const Xml& data, const Widget& thing) {
    // An `x` that is present but not a plain number leaves the widget where it is.
    if (data->has("x")) thing->set_x(plain(data, "x", thing->get_x()));
    if (data->has("y")) thing->set_y(plain(data, "y", thing->get_y()));
}

PxUI::Widget StandInUI::standIn(const std::string& kind, const Xml& data) {
    built.push_back(data);
    auto widget = lang::make<StandIn>(kind);
    made.push_back(widget);
    widget->resize(plain(data, "width", 16), plain(data, "height", 16));
    // The sizing above is not counted; `resizes` tells only of calls made after the builder.
    widget->resizes = 0;
    widget->set_params(readParams(data));
    return widget;
}

void LayoutTest::SetUp() {
    PxG::width = 240;
    PxG::height = 135;
    PxG::bitmap->reset();
    library = layoutLibrary(testsupport::dataPath("ui"));
    platform::Assets::registerLibrary("default", library);
    owner = lang::make<Owner>();
}

void LayoutTest::TearDown() {
    PxG::bitmap->reset();
    platform::Assets::registerLibrary("default", nullptr);
}

std::shared_ptr<StandInUI> LayoutTest::load(const std::string& text) {
    return lang::make<StandInUI>(xml(text), owner);
}

std::shared_ptr<StandIn> LayoutTest::standIn(const PxUI& ui, const std::string& name) {
    auto it = ui._asset_index.find(name);
    return it == ui._asset_index.end() ? nullptr : std::dynamic_pointer_cast<StandIn>(it->second);
}

}  // namespace uitest
