// The built-in popup layout ("pxl/pxl-ui/xml/default_popup"), which every
// popup shows, loaded headless with stand-in builders: the passes, modes and
// the order of their calls. The tree the real builders make is checked by
// PxUILayoutGoldenTest.

#include "pxl/addons/ui/layout/PxUI.h"

#include "pxl/PxSprite.h"
#include "pxl/addons/ui/layout/PxUIGroup.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/addons/ui/layout/U.h"
#include "tests/TestSupport.h"
#include "tests/pxl/addons/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using uitest::StandIn;
using uitest::StandInUI;

namespace {

const char* const POPUP = "raw:pxl/pxl-ui/xml/default_popup";

// A stand-in layout that also writes down the calls its modes make into the
// readers and builders that are not its own.
class RecordingUI : public StandInUI {
    LANG_CLASS(RecordingUI, StandInUI)
public:
    std::vector<std::string> calls;
    // Recorded only: the base is not called, so no widget is moved by an align element in these
    // tests. The entry keeps the objects list as written, such as "align btn0,btn1".
    void _alignThing(const Xml& data, bool) override {
        calls.push_back("align " + U::xml_str(data->element("objects"), "value"));
    }
    // Records the flag before passing the call on, so the returned text is the same as without the
    // recording.
    std::string getText(const std::string& flag, const std::string& context, bool safe,
                        const std::string& code) override {
        calls.push_back("text " + flag);
        return StandInUI::getText(flag, context, safe, code);
    }
    // Widths are read for many elements, so only the "width" attribute of a "change" element is
    // recorded. The raw expression is kept, not the number it works out to, which is still
    // computed by the base.
    double _loadWidth(const Xml& data, double def, const std::string& attribute,
                      const std::string& round) override {
        if (attribute == "width" && data->name() == "change") calls.push_back("width " + U::xml_str(data, "width"));
        return StandInUI::_loadWidth(data, def, attribute, round);
    }
    // Only elements named "position" are recorded; placements asked for by other elements go
    // straight to the base without an entry.
    void _loadPosition(const Xml& data, const Widget& thing) override {
        if (data->name() == "position") calls.push_back("position " + thing->name);
        StandInUI::_loadPosition(data, thing);
    }

protected:
    void init(const Xml& data = nullptr, const std::shared_ptr<IEventGetter>& owner = nullptr) {
        Super::init(data, owner);
    }
};

}  // namespace

LANG_DEFINE_CLASS(RecordingUI, "test.ui.RecordingUI", nullptr)

namespace {

class PxUIPopupTest : public uitest::LayoutTest {};

// The table lists the widgets in the order they are expected in _sprites. That order matters
// because the loop below matches by index as well as by name.
TEST_F(PxUIPopupTest, LoadingBuildsEveryElementAndSetsTheDefaultMode) {
    auto ui = lang::make<RecordingUI>(U::xml(POPUP), owner);
    struct Expected {
        const char* name;
        const char* kind;
        std::int32_t param;  // -1: none
    };
    const Expected widgets[] = {
        {"black", "sprite", -1}, {"back", "nine_slice", -1}, {"title", "text", -1}, {"body", "text", -1},
        {"btn0", "button", 0},   {"btn1", "button", 1},      {"btn2", "button", 2},
    };
    // Eight entries are the screen at index 0 plus the seven widgets of the table, which is why
    // the loop reads index i + 1: "black" is at 1 and "btn2" at 7.
    ASSERT_EQ(ui->_sprites->size(), 8u);
    EXPECT_EQ(ui->getAsset("screen"), std::dynamic_pointer_cast<IPxUIWidget>((*ui->_sprites)[0]));
    for (std::size_t i = 0; i < std::size(widgets); ++i) {
        const Expected& w = widgets[i];
        SCOPED_TRACE(w.name);
        auto built = std::dynamic_pointer_cast<StandIn>((*ui->_sprites)[i + 1]);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->name, w.name);
        EXPECT_EQ(built->kind, w.kind);
        EXPECT_EQ(ui->getAsset(w.name), std::dynamic_pointer_cast<IPxUIWidget>(built));
        // A negative param means the widget must have no params array at all, not an empty one. A
        // button must carry exactly one number, so "btn1" is compared with an array holding 1.
        if (w.param < 0) {
            EXPECT_EQ(built->params, nullptr);
        } else {
            ASSERT_NE(built->params, nullptr);
            EXPECT_EQ(*built->params, (lang::Array{lang::Dynamic(w.param)}));
        }
    }
    // Both values are compared as the text of the layout: the colour is still a string and the
    // anchor is still the expression "back.top", so evaluating them is left to the builders.
    EXPECT_EQ(ui->built[0]->get("color"), "0x88000000") << "the builders get the elements' attributes";
    EXPECT_EQ(ui->built[2]->element("anchor")->get("y"), "back.top");

    // The names are collected in the index's own order, so the comparison covers which modes exist
    // as well as the order in which they are walked.
    std::vector<std::string> modes;
    for (const auto& entry : ui->_mode_index) modes.push_back(entry.first);
    EXPECT_EQ(modes, (std::vector<std::string>{"1btn", "2btn", "3btn"}));
    // "1btn" is marked as the default; the first pass filed it, and it is
    // set all the same.
    EXPECT_EQ(ui->_curr_mode, "1btn");
    EXPECT_TRUE(ui->getAsset("btn0")->get_visible());
    EXPECT_FALSE(ui->getAsset("btn1")->get_visible());
    EXPECT_FALSE(ui->getAsset("btn2")->get_visible());
    // The whole list is compared, so the default mode must have been applied exactly once during
    // loading. A second pass over it would double the three entries.
    EXPECT_EQ(ui->calls, (std::vector<std::string>{"text $POPUP_OK", "width back.width*0.25", "position btn0"}));
}

TEST_F(PxUIPopupTest, ModesShowHideAlignAndRelabelInTheirOrder) {
    auto ui = lang::make<RecordingUI>(U::xml(POPUP), owner);
    // Loading has already applied "1btn" and recorded its calls, so the list is emptied before
    // each switch to hold one mode's calls only.
    ui->calls.clear();
    ui->setMode("2btn");
    EXPECT_TRUE(ui->getAsset("btn0")->get_visible());
    EXPECT_TRUE(ui->getAsset("btn1")->get_visible());
    EXPECT_FALSE(ui->getAsset("btn2")->get_visible());
    EXPECT_EQ(ui->calls, (std::vector<std::string>{"align btn0,btn1", "text $POPUP_OK", "text $POPUP_CANCEL"}));

    ui->calls.clear();
    // Coming from "2btn", the third button must appear and the first two must be relabelled: OK
    // and CANCEL give way to YES and NO, with CANCEL moving to the third.
    ui->setMode("3btn");
    for (const char* name : {"btn0", "btn1", "btn2"}) EXPECT_TRUE(ui->getAsset(name)->get_visible()) << name;
    EXPECT_EQ(ui->calls, (std::vector<std::string>{"align btn0,btn1,btn2", "text $POPUP_YES", "text $POPUP_NO",
                                                   "text $POPUP_CANCEL"}));

    ui->calls.clear();
    // Going back must hide the two buttons that "3btn" showed. The calls are the same three as at
    // loading, so a mode's work does not depend on the mode before it.
    ui->setMode("1btn");
    EXPECT_TRUE(ui->getAsset("btn0")->get_visible());
    EXPECT_FALSE(ui->getAsset("btn1")->get_visible());
    EXPECT_FALSE(ui->getAsset("btn2")->get_visible());
    EXPECT_EQ(ui->calls, (std::vector<std::string>{"text $POPUP_OK", "width back.width*0.25", "position btn0"}));
}

}  // namespace
