// Conditions, variables, modes, changes and failure checks of a layout.

#include "pxl/addons/ui/layout/PxUI.h"

#include "lang/Exception.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/addons/ui/layout/U.h"
#include "platform/text/Font.h"
#include "pxl/addons/ui/interfaces/IFireTongue.h"
#include "pxl/addons/ui/interfaces/ILabeled.h"
#include "pxl/text/PxText.h"
#include "tests/TestSupport.h"
#include "tests/pxl/addons/ui/UITestSupport.h"

#include <gtest/gtest.h>

using uitest::StandIn;
using uitest::StandInUI;
using uitest::xml;

namespace {

class PxUIConditionsTest : public uitest::LayoutTest {};

// A localisation provider that only knows its locale.
class Tongue : public IFireTongue {
public:
    // Mixed case on purpose: the locale test matches it against "DE-de", which only works if both
    // sides are lower-cased.
    std::string locale = "de-DE";
    std::string get(const std::string& flag, const std::string&, bool) override { return flag; }
    std::string getFont(const std::string& name) override { return name; }
    std::int32_t getFontSize(const std::string&, std::int32_t size) override { return size; }
    std::string get_locale() const override { return locale; }
};

TEST_F(PxUIConditionsTest, LoadIfTestsOfOneElement) {
    struct Case {
        const char* label;
        // Pasted unchanged into a load_if tag, so each row holds raw XML attributes and an empty
        // string means no test at all.
        const char* attributes;
        std::int32_t width, height;
        bool passes;
    };
    // 240x135 gives a ratio of 1.777... and 240x160 gives 1.5. Giving only tolerance_plus or only
    // tolerance_minus leaves the other side unbounded: 1.777 passes against 3 with tolerance_plus
    // 0.5, but fails with tolerance_minus 0.5 because the floor is then 2.5. Resolution tolerances
    // are inclusive, so a width of 230 passes for 240 with 10 and 229 does not. The two rows that
    // combine is="false" with a flag and a ratio show that each test is negated separately: the
    // flag holds, so the result is false even where the ratio differs.
    const Case cases[] = {
        {"ratio 16:9 on 240x135", R"(aspect_ratio="1.7777")", 240, 135, true},
        {"ratio 16:9 on 240x160", R"(aspect_ratio="1.7777")", 240, 160, false},
        {"ratio 16:9, is false, 240x135", R"(aspect_ratio="1.7777" is="false")", 240, 135, false},
        {"ratio 16:9, is false, 240x160", R"(aspect_ratio="1.7777" is="false")", 240, 160, true},
        // Without a tolerance a ratio within 0.1 passes (1.777... - 1.7).
        {"ratio within the default tolerance", R"(aspect_ratio="1.7")", 240, 135, true},
        {"ratio beyond the default tolerance", R"(aspect_ratio="1.65")", 240, 135, false},
        {"ratio with tolerance", R"(aspect_ratio="1.5" tolerance="0.3")", 240, 135, true},
        {"ratio within tolerance_plus", R"(aspect_ratio="1.5" tolerance_plus="0.5")", 240, 135, true},
        {"ratio beyond tolerance_plus", R"(aspect_ratio="1.2" tolerance_plus="0.5")", 240, 135, false},
        {"ratio below, no tolerance_minus", R"(aspect_ratio="3" tolerance_plus="0.5")", 240, 135, true},
        {"ratio below tolerance_minus", R"(aspect_ratio="3" tolerance_minus="0.5")", 240, 135, false},
        {"ratio that is no number", R"(aspect_ratio="wide")", 240, 135, true},
        {"resolution exact", R"(resolution="240,135")", 240, 135, true},
        {"resolution off by one", R"(resolution="240,135")", 240, 136, false},
        {"resolution single-number tolerance", R"(resolution="240,135" tolerance="5")", 240, 136, false},
        {"resolution within tolerance", R"(resolution="240x135" tolerance="10,10")", 230, 140, true},
        {"resolution beyond tolerance", R"(resolution="240x135" tolerance="10,10")", 229, 140, false},
        // Each axis has its own tolerance.
        {"resolution: height within its own tolerance", R"(resolution="240,135" tolerance="0,10")", 240, 140, true},
        {"resolution: width beyond its own tolerance", R"(resolution="240,135" tolerance="0,10")", 245, 135, false},
        {"resolution: width within its own tolerance", R"(resolution="240,135" tolerance="10,0")", 245, 135, true},
        {"resolution: height beyond its own tolerance", R"(resolution="240,135" tolerance="10,0")", 240, 140, false},
        {"flag set", R"(trelkdef="linux")", 240, 135, true},
        {"flag set, wanted unset", R"(trelkdef="Linux" value="false")", 240, 135, false},
        {"flag unset", R"(trelkdef="windows")", 240, 135, false},
        {"flag unset, wanted unset", R"(trelkdef="windows" value="false")", 240, 135, true},
        {"is false: flag holds, ratio not", R"(is="false" trelkdef="linux" aspect_ratio="1.5")", 240, 135, false},
        {"is false: flag holds, ratio too", R"(is="false" trelkdef="linux" aspect_ratio="1.5")", 240, 160, false},
        {"no test", "", 240, 135, true},
    };
    auto ui = lang::make<PxUI>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both sizes are set for each row, since the row before leaves its own values in the
        // globals.
        PxG::width = c.width;
        PxG::height = c.height;
        EXPECT_EQ(ui->_loadTestSub(xml(std::string("<load_if ") + c.attributes + "/>")), c.passes);
    }
}

TEST_F(PxUIConditionsTest, VariableComparisons) {
    struct Case {
        const char* label;
        const char* variable;
        const char* type;
        const char* stored;  // null: not set
        bool passes;
    };
    // The row 10 >= 3 guards against comparing as text, where "10" would sort before "3". A
    // condition with no operator, or with two, counts as holding, so is="false" turns it into a
    // failure instead of being ignored.
    const Case cases[] = {
        {"3 >= 3", "lives>=3", "int", "3", true},
        {"10 >= 3", "lives>=3", "int", "10", true},
        {"2 >= 3", "lives>=3", "int", "2", false},
        {"unset reads as 0", "lives>=3", "int", nullptr, false},
        {"3 != 3", "lives!=3", "int", "3", false},
        {"strings by default", "lives==bob", nullptr, "bob", true},
        {"other string", "lives==bob", nullptr, "bobby", false},
        {"no operator", "lives", "int", "0", true},
        {"two operators", "lives==3==3", "int", "3", true},
        {"float", "lives<2.5", "FLOAT", "2.25", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new layout for each row keeps a stored value of "lives" from reaching the row that
        // needs it unset.
        auto ui = lang::make<PxUI>();
        if (c.stored) ui->setVariable("lives", c.stored);
        std::string text = std::string("<load_if variable=\"") + c.variable + "\"";
        // Leaving the type out is a case of its own: the values are then compared as strings.
        if (c.type) text += std::string(" type=\"") + c.type + "\"";
        EXPECT_EQ(ui->_loadTestSub(xml(text + "/>")), c.passes);
        // The same condition under is="false" must give the opposite answer in every row,
        // including unset variables and malformed conditions.
        EXPECT_EQ(ui->_loadTestSub(xml(text + " is=\"false\"/>")), !c.passes);
    }
    auto parsed = PxUI::parseVarValue("lives>=3");
    // Stops the test here if parsing failed, because the next lines dereference the result.
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->variable, "lives");
    // The two-character operator has to be recognised whole; splitting at ">" would leave "=3" as
    // the value.
    EXPECT_EQ(parsed->op, ">=");
    EXPECT_EQ(parsed->value, "3");
    EXPECT_EQ(PxUI::parseVarValue("a==b==c"), std::nullopt);
    // "!==" is read as one operator, unlike the two separate operators in the line above, which
    // make the text unparsable.
    EXPECT_EQ(PxUI::parseVarValue("a!==b")->op, "!==");
}

TEST_F(PxUIConditionsTest, VariablesComeFromElementsAndEnclosingLayouts) {
    // "Lives" is filed as "lives" with the value 3, so "shown" passes with 3 >= 3. The condition
    // on "hidden" asks for "Lives", finds nothing, reads 0 and fails, so that widget is not
    // created. The variable "skipped" has a load_if of its own that fails on any screen other than
    // 1x1.
    auto ui = load(R"(<data>
        <variable id="Lives" value="3"/>
        <variable id="skipped" value="x"><load_if resolution="1x1"/></variable>
        <variable value="nameless"/>
        <text id="shown"><load_if variable="lives>=3" type="int"/></text>
        <text id="hidden"><load_if variable="Lives>=3" type="int"/></text>
        <layout name="inner">
            <variable id="own" value="1"/>
            <text id="seen"><load_if variable="lives==3" type="int"/></text>
        </layout>
    </data>)");
    EXPECT_EQ(ui->getVariable("lives"), "3");
    EXPECT_EQ(ui->getVariable("Lives"), std::nullopt) << "variables are filed lower-cased, looked up as given";
    EXPECT_EQ(ui->getVariable("skipped"), std::nullopt);
    // Looks into the index directly to show that a variable without an id is dropped and not filed
    // under an empty key.
    EXPECT_EQ(ui->_variable_index.count(""), 0u);
    EXPECT_NE(ui->getAsset("shown"), nullptr);
    EXPECT_EQ(ui->getAsset("hidden"), nullptr);
    auto inner = std::dynamic_pointer_cast<PxUI>(ui->getAsset("inner"));
    EXPECT_NE(inner->getAsset("seen"), nullptr) << "a nested layout sees its parent's variables";
    inner->setVariable("lives", "9");
    EXPECT_EQ(inner->getVariable("lives"), "9") << "its own value hides the parent's";
    EXPECT_EQ(ui->getVariable("lives"), "3");
    // Passing false confines the lookup to the layout itself, without asking the enclosing one.
    EXPECT_EQ(inner->getVariable("lives", false), "9");
    EXPECT_EQ(inner->getVariable("own", false), "1");
    // Set after loading, so the next check shows that the parent is asked at lookup time and that
    // its variables are not copied into the nested layout when it is built.
    ui->setVariable("outer_only", "7");
    EXPECT_TRUE(inner->checkVariable("outer_only", "7", "int"));
    EXPECT_FALSE(inner->checkVariable("outer_only", "7", "int", "==", false)) << "unset reads as 0";
    EXPECT_TRUE(inner->checkVariable("outer_only", "0", "int", "==", false));
}

TEST_F(PxUIConditionsTest, ConditionalChildrenRewriteACopyOfTheElement) {
    struct Case {
        const char* label;
        const char* children;
        std::int32_t width, height;
        const char* x;
    };
    // A trelkdef without a name applies, while a locale without a provider does not. In the last
    // row both children hold and both set x; the window's 15 stands although the flag's 16 comes
    // later in the document, so document order does not decide.
    const Case cases[] = {
        {"window matches", R"(<window name="240,135"><change x="10"/></window>)", 240, 135, "10"},
        {"window differs", R"(<window name="240,135"><change x="10"/></window>)", 240, 160, "1"},
        {"flag set", R"(<trelkdef name="desktop"><change x="11"/></trelkdef>)", 240, 135, "11"},
        {"flag unset", R"(<trelkdef name="mobile"><change x="12"/></trelkdef>)", 240, 135, "1"},
        {"nameless flag", R"(<trelkdef><change x="13"/></trelkdef>)", 240, 135, "13"},
        {"locale without provider", R"(<locale name="de-de"><change x="14"/></locale>)", 240, 135, "1"},
        {"kinds in order", R"(<window name="240,135"><change x="15"/></window><trelkdef><change x="16"/></trelkdef>)",
         240, 135, "15"},
    };
    auto ui = lang::make<PxUI>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PxG::width = c.width;
        PxG::height = c.height;
        // The starting value x="1" is what remains when no condition holds, so a result of "1"
        // means the change was skipped.
        auto element = xml(std::string("<text x=\"1\">") + c.children + "</text>");
        auto result = ui->applyNodeConditionals(element);
        EXPECT_EQ(result->get("x"), c.x);
        EXPECT_EQ(element->get("x"), "1") << "the document is never changed";
    }
    auto plain = xml(R"(<text x="1"><anchor/></text>)");
    // Compares identity, not content: no copy is made here, so a caller must not treat the result
    // as its own element to modify.
    EXPECT_EQ(ui->applyNodeConditionals(plain), plain) << "an element without conditional children is itself";

    auto tongue = std::make_shared<Tongue>();
    // The fourth constructor argument is the localisation provider; the layout used for the rows
    // above has none.
    auto localised = lang::make<PxUI>(nullptr, nullptr, nullptr, tongue);
    auto result = localised->applyNodeConditionals(xml(R"(<text x="1"><locale name="DE-de"><change x="2"/></locale></text>)"));
    EXPECT_EQ(result->get("x"), "2") << "locales compare lower-cased";
}

TEST_F(PxUIConditionsTest, SettingAModeShowsHidesAndChanges) {
    // The outer and the nested layout both define a mode "m", so the test can tell which of them
    // was run. The mode also names a widget that does not exist and holds an unknown element;
    // neither may stop the remaining entries from being applied.
    auto ui = load(R"(<data>
        <text id="a"/><text id="b"/><text id="c"/>
        <layout name="inner"><text id="d"/><mode id="m"><hide name="d"/></mode></layout>
        <mode id="m">
            <hide name="a,b" active="false"/>
            <show name="c"/>
            <hide name="c"><load_if resolution="1x1"/></hide>
            <position name="c" x="33"/>
            <change name="b" width="50"/>
            <change name="missing" width="50"/>
            <position name="missing" x="1"/>
            <unknown name="c"/>
        </mode>
        <mode id="other"><show name="*"/></mode>
    </data>)");
    auto a = standIn(*ui, "a");
    auto b = standIn(*ui, "b");
    auto c = standIn(*ui, "c");
    // Hidden first, so that the show entry in the mode has something to change.
    c->set_visible(false);
    ui->setMode("m");
    EXPECT_EQ(ui->_curr_mode, "m");
    EXPECT_FALSE(a->visible);
    // Comes from active="false" on the hide entry, which lists both names separated by a comma.
    EXPECT_FALSE(a->active);
    EXPECT_FALSE(b->visible);
    EXPECT_TRUE(c->visible) << "a hide whose load_if fails leaves the widget as it is";
    EXPECT_EQ(c->x, 33);
    EXPECT_EQ(b->get_width(), 50);
    EXPECT_EQ(b->get_height(), 16) << "a change of width keeps the height";
    // One resize in total: loading the document did not resize the widget, only the change inside
    // the mode did.
    EXPECT_EQ(b->resizes, 1);

    // Undoes by hand what the mode did, so that running it a second time would be noticed.
    a->set_visible(true);
    ui->setMode("m");
    EXPECT_TRUE(a->visible) << "setting the current mode again does nothing";

    // Also moves the recorded mode away from "m", so the next call cannot be taken for a repeat of
    // the current mode.
    ui->setMode("nothing");
    EXPECT_EQ(ui->_curr_mode, "nothing") << "an unknown mode is recorded";
    ui->setMode("m", "inner");
    // The outer layout records the name too, even though the mode ran on the nested layout and its
    // own "m" entries did not.
    EXPECT_EQ(ui->_curr_mode, "m");
    auto inner = std::dynamic_pointer_cast<PxUI>(ui->getAsset("inner"));
    EXPECT_EQ(inner->_curr_mode, "m");
    EXPECT_FALSE(inner->getAsset("d")->get_visible()) << "the mode was set on the nested layout";
    EXPECT_TRUE(a->visible) << "not here";

    // Hides everything, so the show of "*" in the mode "other" has to bring back both the widgets
    // and the screen region.
    ui->showThing("*", false);
    EXPECT_FALSE(ui->getAsset("screen")->get_visible()) << "* takes in the screen region";
    ui->setMode("other");
    EXPECT_TRUE(a->visible);
    EXPECT_TRUE(ui->getAsset("screen")->get_visible());
}

TEST_F(PxUIConditionsTest, TheDefaultModeIsSetAfterTheFirstPassFiledIt) {
    // Two modes claim to be the default and the first one wins: "Start", filed as "start", hides
    // b, while "later" would have hidden a.
    auto ui = load(R"(<data>
        <text id="a"/><text id="b"/>
        <mode id="first"><hide name="a"/></mode>
        <mode id="Start" is_default="true"><hide name="b"/></mode>
        <mode id="later" is_default="true"><hide name="a"/></mode>
    </data>)");
    EXPECT_EQ(ui->_curr_mode, "start");
    EXPECT_TRUE(ui->getAsset("a")->get_visible());
    EXPECT_FALSE(ui->getAsset("b")->get_visible());
    EXPECT_TRUE(ui->_data->elements("mode").empty()) << "filed modes left the document";

    // Must precede the load, because the window condition for 240,160 is evaluated while the mode
    // is being filed. When it holds, it writes is_default onto the filed copy.
    PxG::height = 160;
    auto conditional = load(R"(<data>
        <text id="a"/>
        <mode id="m"><window name="240,160"><change is_default="true"/></window><hide name="a"/></mode>
    </data>)");
    EXPECT_EQ(conditional->_curr_mode, "m") << "the filed copy decides";
    EXPECT_FALSE(conditional->getAsset("a")->get_visible());
}

TEST_F(PxUIConditionsTest, ChangesResizeRelabelAndReplaceParameters) {
    auto ui = load(R"(<data>
        <button id="b"><param type="int" value="1"/></button>
        <change name="b" height="30"><param type="string" value="new"/></change>
    </data>)");
    auto b = standIn(*ui, "b");
    EXPECT_EQ(b->get_width(), 16);
    EXPECT_EQ(b->get_height(), 30);
    EXPECT_EQ(b->resizes, 2) << "a top-level change runs in both passes";
    ASSERT_NE(b->params, nullptr);
    EXPECT_EQ(b->params->at(0), lang::Dynamic("new"));

    // Carries only text attributes, so neither the resize count nor the parameters may move.
    ui->_changeThing(xml(R"(<change name="b" label="x" text="y"/>)"));
    EXPECT_EQ(b->resizes, 2) << "no size, no resize";
    EXPECT_EQ(b->params->at(0), lang::Dynamic("new")) << "no param children, no change of parameters";
    // A param that cannot be converted raises an exception out of _changeThing and is not skipped.
    EXPECT_THROW(ui->_changeThing(xml(R"(<change name="b"><param type="hex" value="x"/></change>)")),
                 lang::Exception);
}

// A widget with a text label.
class Labeled : public StandIn, public ILabeled {
    // Declares the runtime class information that LANG_DEFINE_CLASS at the end of the file
    // defines; the two belong together.
    LANG_CLASS(Labeled, StandIn)
public:
    // May stay null, which is how the widget "bare" stands for a labelled widget that has no label
    // object yet.
    std::shared_ptr<PxText> label;
    std::shared_ptr<PxText> getLabel() override { return label; }
};

TEST_F(PxUIConditionsTest, ChangesRelabelWidgetsWithALabel) {
    platform::Font::clearRegistry();
    // The font is registered before the PxText below is created, on a registry emptied first so
    // that it does not depend on what earlier tests registered.
    platform::Font::registerFont(testsupport::sourceDir() + "/pxl/embedded/fonts/pxl_small.ttf");
    std::vector<std::string> looked;
    auto labeled = lang::make<Labeled>();
    labeled->label = lang::make<PxText>(0.0, 0.0, 80.0, std::string("old"));
    auto bare = lang::make<Labeled>();
    // Stands in for the owner that supplies widgets for custom tags. For <labeled> and <bare> the
    // layout receives the objects made above, so the test can inspect them after the load; other
    // requests get an empty value.
    owner->answer = [&](const uitest::Owner::Call& call) {
        if (call.name == "ui_get:labeled") return lang::Dynamic(labeled);
        if (call.name == "ui_get:bare") return lang::Dynamic(bare);
        return lang::Dynamic();
    };
    auto ui = load(R"(<data><labeled id="l"/><bare id="b"/><text id="t"/></data>)");
    ui->_changeThing(xml(R"(<change name="l" label="$NEW" context="Menu"/>)"));
    EXPECT_EQ(labeled->label->text, "$NEW") << "without a provider a flag reads as itself";
    // This widget implements ILabeled but its getLabel returns null, so the change has to get
    // through without touching a label.
    ui->_changeThing(xml(R"(<change name="b" label="x"/>)"));
    ui->_changeThing(xml(R"(<change name="t" label="x"/>)"));
    EXPECT_EQ(standIn(*ui, "t")->resizes, 0) << "a label on a widget without one changes nothing";
    // Empties the global font registry again, so the font does not carry over into other tests.
    platform::Font::clearRegistry();
}

TEST_F(PxUIConditionsTest, FailureChecksStopAtTheFirstThatFires) {
    struct Case {
        const char* label;
        const char* checks;
        bool failed;
        // How far the measurement lies past the limit, as a positive distance in either direction.
        // It is 0 when nothing fires and also when the limit is met exactly, so it only has
        // meaning together with failed.
        double by;
    };
    // The widget w is 100 by 40 on a 240 by 135 screen.
    const Case cases[] = {
        {"wider than 50", R"(<failure target="w" property="width" compare=">" value="50"/>)", true, 50},
        {"first of two", R"(<failure target="W" property="W" compare=">=" value="60"/>
                            <failure target="w" property="h" compare="<" value="100"/>)",
         true, 40},
        {"second fires", R"(<failure target="w" property="h" compare=">" value="100"/>
                            <failure target="w" property="h" compare="<=" value="40"/>)",
         true, 0},
        {"percentage of the screen", R"(<failure target="w" property="width" compare=">" value="50%"/>)", false, 0},
        {"height percentage", R"(<failure target="w" property="height" compare="<" value="50%"/>)", true, 27.5},
        {"equal", R"(<failure target="w" property="w" compare="==" value="100"/>)", true, 0},
        {"value that is no number", R"(<failure target="w" property="w" compare=">" value="abc"/>)", false, 0},
        {"lone minus", R"(<failure target="w" property="w" compare=">" value="-"/>)", false, 0},
        {"missing widget", R"(<failure target="none" property="w" compare=">" value="1"/>)", false, 0},
        {"unknown compare", R"(<failure target="w" property="w" compare="!=" value="1"/>)", false, 0},
        {"unknown property", R"(<failure target="w" property="x" compare=">=" value="0"/>)", true, 0},
        // The checks measure the layout in its default mode.
        {"after the default mode", R"(<mode id="wide" is_default="true"><change name="w" width="200"/></mode>
                                      <failure target="w" property="width" compare=">" value="150"/>)",
         true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The checks run as part of loading, so the result can be read straight away without a
        // further call.
        auto ui = load(std::string(R"(<data><box id="w" width="100" height="40"/>)") + c.checks + "</data>");
        EXPECT_EQ(ui->failed, c.failed);
        EXPECT_EQ(ui->failed_by, c.by);
        EXPECT_FALSE(ui->_failure_checks.has_value()) << "the checks are dropped after running";
    }
}

}  // namespace

// Sits outside the unnamed namespace, whose members are still visible here by their plain names.
LANG_DEFINE_CLASS(Labeled, "test.ui.Labeled", nullptr)
