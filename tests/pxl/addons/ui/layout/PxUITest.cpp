// Loading a layout document: the passes, definitions and defaults,
// injections and includes, groups, nested layouts, parameters, errors, and
// the lookups of the indices the load fills.

#include "pxl/addons/ui/layout/PxUI.h"

#include "lang/Exception.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/layout/PxUIGroup.h"
#include "pxl/addons/ui/layout/PxUIRegion.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/addons/ui/layout/U.h"
#include "tests/pxl/addons/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using uitest::Owner;
using uitest::StandIn;
using uitest::StandInUI;
using uitest::xml;

namespace {

// The tests share the base fixture's load() and owner. The helpers here turn a loaded layout into
// plain lists of names, so one comparison checks both which members exist and the order they are
// in.
class PxUILoadTest : public uitest::LayoutTest {
protected:
    // The names of the members of a group, in member order ("-" for an
    // unnamed member).
    static std::vector<std::string> memberNames(const PxUIGroup& group) {
        // A member that is no IPxUIWidget also becomes "-", so the list has one entry for each
        // member and positions can be compared with the member order.
        std::vector<std::string> names;
        for (const auto& m : *group._sprites) {
            auto w = std::dynamic_pointer_cast<IPxUIWidget>(m);
            names.push_back(w && !w->name.empty() ? w->name : "-");
        }
        return names;
    }

    // The prepared element the builders got for the widget of that name.
    static PxUI::Xml builtFor(const StandInUI& ui, const std::string& name) {
        // The first match wins, so for two widgets of one name this gives the element of the one
        // built earlier, even though the index then holds the later widget.
        for (const auto& e : ui.built)
            if (U::xml_name(e) == name) return e;
        return nullptr;
    }

    // Text nodes are left out, since elements() gives child elements only; the order is that of
    // the document.
    static std::vector<std::string> childNames(const PxUI::Xml& e) {
        std::vector<std::string> names;
        for (const auto& c : e->elements()) names.push_back(c->name());
        return names;
    }
};

TEST_F(PxUILoadTest, ATopLevelLayoutHasAScreenAsLargeAsTheGame) {
    auto ui = load("<data/>");
    auto screen = std::dynamic_pointer_cast<PxUIRegion>(ui->getAsset("screen"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->name, "screen");
    EXPECT_EQ(screen->get_width(), 240);
    EXPECT_EQ(screen->get_height(), 135);
    EXPECT_TRUE(ui->hasThis(screen));
    EXPECT_EQ(ui->screenWidth(), 240);
    EXPECT_EQ(ui->screenHeight(), 135);

    // The fraction in 100.7 tells cutting off from rounding: the region keeps 100.7, while
    // screenWidth() gives 100, where rounding would give 101.
    auto over = load(R"(<data><screen_override x="10" y="5" width="100.7"/></data>)");
    auto region = over->getAsset("screen");
    EXPECT_EQ(region->get_x(), 10);
    EXPECT_EQ(region->get_y(), 5);
    EXPECT_EQ(region->get_width(), 100.7);
    EXPECT_EQ(region->get_height(), 135) << "the game height is the default";
    EXPECT_EQ(over->screenWidth(), 100) << "the screen measures whole pixels";

    // The game measures 240x135, so the test for 1x1 fails and the width of 100 is dropped along
    // with the whole override.
    auto skipped = load(R"(<data><screen_override width="100"><load_if resolution="1x1"/></screen_override></data>)");
    EXPECT_EQ(skipped->getAsset("screen")->get_width(), 240) << "an override whose test fails changes nothing";
}

TEST_F(PxUILoadTest, WidgetsAreFiledUnderTheirLowerCasedNames) {
    // The four elements cover an id, a name beside an id, neither, and a repeated id. The name
    // wins over the id, so the sprite is filed as "logo" and not as "other".
    auto ui = load(R"(<data><text id="Title"/><sprite name="Logo" id="other"/><text/><sprite id="Title"/></data>)");
    auto title = ui->getAsset("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<StandIn>(title)->kind, "sprite") << "a later widget of a name replaces one";
    EXPECT_EQ(title->name, "title");
    // Only the filing lowers the case. The lookup takes its key as given, so callers must pass
    // lower-case names.
    EXPECT_EQ(ui->getAsset("Title"), nullptr);
    EXPECT_NE(ui->getAsset("logo"), nullptr);
    EXPECT_EQ(ui->built.size(), 4u) << "the unnamed text is built, not filed";
    // Replacement happens in the index only: the first "title" stays a member of the layout,
    // although getAsset no longer reaches it.
    EXPECT_EQ(memberNames(*ui), (std::vector<std::string>{"screen", "title", "logo", "-", "title"}));
}

TEST_F(PxUILoadTest, AttributesComeFromTheElementThenItsDefinitionThenTheDefault) {
    // Attribute a is set at three levels, b at two and c only in the default, so each level shows
    // through exactly where the ones before it are silent. "BIG" finds "big" because the reference
    // is lower-cased.
    auto ui = load(R"(<data>
        <default name="button" a="default" b="default" c="default"/>
        <definition name="big" a="def" b="def"/>
        <button id="ok" use_def="BIG" a="own"/>
        <Button id="capital" use_def="big"/>
    </data>)");
    auto ok = builtFor(*ui, "ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->get("a"), "own");
    EXPECT_EQ(ok->get("b"), "def");
    EXPECT_EQ(ok->get("c"), "default");
    EXPECT_EQ(ok->name(), "button");
    // The builder is chosen without regard to case, so Button still makes a button, but its
    // default is sought under a key that keeps the capital B and is missed.
    auto capital = builtFor(*ui, "capital");
    ASSERT_NE(capital, nullptr) << "built as a button";
    EXPECT_EQ(std::dynamic_pointer_cast<StandIn>(ui->getAsset("capital"))->kind, "button");
    EXPECT_EQ(capital->get("a"), "def");
    EXPECT_FALSE(capital->has("c")) << "the default is looked up by the name as written";
    EXPECT_EQ(ui->getDefinition("big")->get("a"), "def");
    // Defaults share the index of the definitions, under the prefix "default:" and the element
    // name, so getDefinition reaches both.
    EXPECT_NE(ui->getDefinition("default:button"), nullptr);
}

TEST_F(PxUILoadTest, MergingPutsTheElementsChildrenFirstInReverseOrder) {
    auto element = xml(R"(<text id="T" x="1"><A/><B/></text>)");
    auto definition = xml(R"(<definition name="d" x="2" y="3"><C/></definition>)");
    auto merged = PxUI::consolidateData(element, definition);
    // The element's children go to the front one at a time: A goes before C, then B goes before A,
    // which gives B, A, C.
    EXPECT_EQ(childNames(merged), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(merged->name(), "text");
    // The name is taken from the id and lower-cased, replacing the template's "d", while the id
    // attribute itself keeps its capital T.
    EXPECT_EQ(merged->get("name"), "t");
    EXPECT_EQ(merged->get("x"), "1");
    EXPECT_EQ(merged->get("y"), "3");
    EXPECT_EQ(childNames(definition), (std::vector<std::string>{"C"})) << "the template is not changed";
    EXPECT_EQ(merged->get("id"), "T");

    // If the template's "d" stayed, each unnamed widget using the definition would be filed as "d"
    // and replace the one before it.
    auto unnamed = PxUI::consolidateData(xml("<text/>"), definition);
    EXPECT_EQ(unnamed->get("name"), "") << "an element without a name clears the template's";
    // With one side null the other comes back as the same object, not a copy, so changing the
    // result would change the argument.
    EXPECT_EQ(PxUI::consolidateData(nullptr, definition), definition);
    EXPECT_EQ(PxUI::consolidateData(element, nullptr), element);
}

TEST_F(PxUILoadTest, MergingUniqueChildrenCombinesTheirAttributes) {
    auto def = xml(R"(<default name="text"><anchor x="a.left" y="a.top" x-flush="left"/></default>)");
    // The last argument turns on merging by tag. With one anchor on each side they become one: the
    // element's x wins, and y and x-flush are filled in from the default.
    auto one = PxUI::consolidateData(xml(R"(<text><anchor x="b.right"/></text>)"), def, true);
    ASSERT_EQ(one->elements("anchor").size(), 1u);
    auto anchor = one->element("anchor");
    EXPECT_EQ(anchor->get("x"), "b.right");
    EXPECT_EQ(anchor->get("y"), "a.top");
    EXPECT_EQ(anchor->get("x-flush"), "left");

    // Two anchors in the element leave no single partner for the default's anchor, so nothing is
    // combined. The element's two come first in reverse order, then the default's, which makes
    // three.
    auto two = PxUI::consolidateData(xml(R"(<text><anchor x="1"/><anchor x="2"/></text>)"), def, true);
    auto anchors = two->elements("anchor");
    ASSERT_EQ(anchors.size(), 3u);
    EXPECT_EQ(anchors[0]->get("x"), "2");
    EXPECT_EQ(anchors[1]->get("x"), "1");
    EXPECT_EQ(anchors[2]->get("x"), "a.left") << "the default's anchor stays";
}

TEST_F(PxUILoadTest, ParametersAreOrderedBySortAndTyped) {
    // Five parameters give three values: the int without a value and the value without a type are
    // dropped. The bool has no sort and comes first, ahead of sort 0 and sort 2. Type names and
    // "TRUE" are read without regard to case.
    auto params = PxUI::readParams(xml(R"(<button>
        <param type="int" value="5" sort="2"/>
        <param type="BOOL" value="TRUE"/>
        <param type="string" value="go" sort="0"/>
        <param type="int" sort="1"/>
        <param value="7"/>
    </button>)"));
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(params->size(), 3u);
    EXPECT_EQ((*params)[0], lang::Dynamic(true));
    EXPECT_EQ((*params)[1], lang::Dynamic("go"));
    EXPECT_EQ((*params)[2], lang::Dynamic(5));
    EXPECT_TRUE((*params)[2].isInt());

    // An unknown type keeps its text as a string, and an int may be written in hexadecimal, so
    // 0x10 gives 16.
    auto kinds = PxUI::readParams(xml(R"(<b>
        <param type="float" value="1.5"/><param type="hex" value="0xff00ff00"/><param type="color" value="red"/>
        <param type="boolean" value="no"/><param type="other" value="x"/><param type="int" value="0x10"/>
    </b>)"));
    ASSERT_EQ(kinds->size(), 6u) << "parameters without sort keep their document order";
    EXPECT_EQ((*kinds)[0], lang::Dynamic(1.5));
    // The colour does not fit a signed 32-bit int as a positive number, so the expected value is
    // converted the same way and compares as a negative int.
    EXPECT_EQ((*kinds)[1], lang::Dynamic(static_cast<int>(0xff00ff00u)));
    // A named colour comes with full opacity: "red" gives ff for alpha and ff for red.
    EXPECT_EQ((*kinds)[2], lang::Dynamic(static_cast<int>(0xffff0000u)));
    EXPECT_EQ((*kinds)[3], lang::Dynamic(false));
    EXPECT_EQ((*kinds)[4], lang::Dynamic("x"));
    EXPECT_EQ((*kinds)[5], lang::Dynamic(16));
    // Without param elements the result is null and not an empty list, so callers have to test for
    // it before reading the size.
    EXPECT_EQ(PxUI::readParams(xml("<button/>")), nullptr);
}

TEST_F(PxUILoadTest, AParameterThatCannotBeReadEndsTheLoadNamingFileAndElement) {
    struct Case {
        const char* label;
        const char* param;
        const char* problem;
    };
    const Case cases[] = {
        {"colour", R"(<param type="hex" value="zz"/>)", "U.parseHex() unable to parse hex String zz"},
        // Screens read the first parameter as an action id: an int that is
        // none would reach them as none.
        {"integer", R"(<param type="int" value="abc"/>)", "the int parameter \"abc\" is no integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string text = std::string("<data>\n<text id=\"t\"/>\n<button id=\"ok\">") + c.param + "</button>\n</data>";
        try {
            (void)load(text);
            // FAIL returns from the whole test, so a case that raises no error also ends the cases
            // after it.
            FAIL() << "no error";
        } catch (const lang::DataError& e) {
            EXPECT_EQ(e.file(), "test.xml");
            EXPECT_EQ(e.place(), "element <button> \"ok\", line 3");
            EXPECT_EQ(e.problem(), c.problem);
        }
    }
}

TEST_F(PxUILoadTest, AFailedLoadTakesOutWhatItBuiltAndKeepsWhatWasThere) {
    auto outerGroup = lang::make<PxUIGroup>();
    // This first load supplies the state that has to survive: a variable, a mode, a widget and the
    // screen.
    auto ui = load(R"(<data><variable id="v" value="1"/><mode id="m"/><text id="first"/></data>)");
    auto first = ui->getAsset("first");
    auto screen = ui->getAsset("screen");
    std::size_t members = ui->_sprites->size();
    // The current mode is set by hand so that a failed load that reset it would be noticed.
    ui->_curr_mode = "m";

    // The faulty button stands last, so the group, the widget and the nested layout are already
    // made when the error is raised. The variable reuses the name v, which shows whether the old
    // value comes back.
    auto broken = xml(R"(<data>
        <variable id="v" value="2"/>
        <group id="g"/>
        <text id="second" group="g"/>
        <layout id="inner"><sprite id="deep"/></layout>
        <button id="bad"><param type="color" value="nope"/></button>
    </data>)");
    auto second = std::shared_ptr<IPxUIWidget>();
    // The list still holds what the first load built. Clearing it makes the checks below speak of
    // the failed load alone.
    ui->built.clear();
    EXPECT_THROW(ui->load(broken), lang::DataError);
    ASSERT_GE(ui->built.size(), 2u);
    EXPECT_EQ(ui->_sprites->size(), members) << "nothing built by the failed load stays";
    EXPECT_EQ(ui->getAsset("first"), first);
    EXPECT_EQ(ui->getAsset("screen"), screen);
    EXPECT_EQ(ui->getAsset("second"), nullptr);
    EXPECT_EQ(ui->getGroup("g"), nullptr);
    EXPECT_EQ(ui->getVariable("v"), "1");
    EXPECT_NE(ui->getMode("m"), nullptr);
    EXPECT_EQ(ui->_curr_mode, "m");
    EXPECT_TRUE(ui->hasThis(std::dynamic_pointer_cast<PxSprite>(first)));
    // This shows that "second" really was built before the error. Without it, the missing asset
    // above could simply mean that the load stopped earlier.
    auto secondBuilt = std::find_if(ui->built.begin(), ui->built.end(),
                                    [](const auto& e) { return U::xml_name(e) == "second"; });
    EXPECT_NE(secondBuilt, ui->built.end());
    // The nested layout finished before the error; the layout itself did not.
    EXPECT_EQ(owner->eventNames(), (std::vector<std::string>{"finish_load", "finish_load"}));
    EXPECT_NE(owner->events.back().sender, ui);
}

TEST_F(PxUILoadTest, WidgetsBuiltBeforeAnErrorAreDestroyed) {
    auto holder = lang::make<Owner>();
    // The test holds its own pointers to the widgets it hands out, so their state can still be
    // read after the layout has let go of them.
    std::vector<std::shared_ptr<StandIn>> made;
    holder->answer = [&](const Owner::Call& call) -> lang::Dynamic {
        if (call.name != "ui_get:thing") return lang::Dynamic();
        auto w = lang::make<StandIn>("thing");
        made.push_back(w);
        return lang::Dynamic(w);
    };
    // The unknown axis raises the error when the align element is applied, after the four widgets
    // before it have been made.
    auto broken = xml(R"(<data><thing id="a"/><text id="t"/><sprite id="s"/><button id="b"/>
        <align axis="sideways"><objects value="t,s"/></align></data>)");
    // The layout is created first and loaded afterwards, because an error inside the load() helper
    // would leave no object to inspect.
    auto ui = lang::make<StandInUI>(nullptr, holder);
    EXPECT_THROW(ui->load(broken), lang::DataError);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->exists) << "a widget the owner gave is taken out, not destroyed";
    // The owner's widget is not counted here: four elements make widgets, but only three come from
    // the layout's own builders.
    ASSERT_EQ(ui->made.size(), 3u) << "the text, the sprite and the button were built";
    for (const auto& widget : ui->made) {
        SCOPED_TRACE(widget->kind);
        EXPECT_FALSE(widget->exists) << "a widget the layout built is destroyed";
        EXPECT_FALSE(ui->hasThis(widget));
    }
    // No earlier load succeeded, so there is nothing to go back to, and even the screen made by
    // this load is gone.
    EXPECT_TRUE(ui->_sprites->empty());
    EXPECT_EQ(ui->getAsset("t"), nullptr);
}

TEST_F(PxUILoadTest, GlobalsSetFlagsIdAndAlpha) {
    auto ui = load(R"(<data>
        <sprite id="plain"/>
        <sprite id="set" visible="false" active="0" num_id="0x10" alpha="0.25"/>
        <sprite id="bad" alpha="abc" num_id="x"/>
    </data>)");
    auto plain = standIn(*ui, "plain");
    EXPECT_EQ(plain->ID, 0) << "not the engine's -1";
    EXPECT_EQ(plain->alpha, 1);
    EXPECT_TRUE(plain->visible);
    auto set = standIn(*ui, "set");
    EXPECT_FALSE(set->visible);
    EXPECT_FALSE(set->active);
    EXPECT_EQ(set->ID, 16);
    EXPECT_EQ(set->alpha, 0.25);
    // An unreadable value here falls back to its default, unlike an unreadable int parameter,
    // which ends the load.
    auto bad = standIn(*ui, "bad");
    EXPECT_EQ(bad->alpha, 1) << "an alpha that is no number stays opaque";
    EXPECT_EQ(bad->ID, 0);
}

TEST_F(PxUILoadTest, ElementsWithoutABuilderAreAskedOfTheOwner) {
    auto made = lang::make<StandIn>("custom");
    // The owner is asked with the lower-cased tag, so Gizmo arrives as "ui_get:gizmo". Other
    // requests get null, which builds nothing.
    owner->answer = [&](const Owner::Call& call) {
        return call.name == "ui_get:gizmo" ? lang::Dynamic(made) : lang::Dynamic();
    };
    auto ui = load(R"(<data>
        <definition name="d" size="3"/>
        <Gizmo id="g" use_def="d" tags="a,b,a"/>
        <definition name="default:x"/>
        <variable id="lives" value="3"/>
        <point_size value="2"/>
    </data>)");
    EXPECT_EQ(ui->getAsset("g"), made);
    EXPECT_EQ(made->name, "g");
    std::vector<std::string> asked;
    for (const auto& r : owner->requests) asked.push_back(r.name);
    // Elements left in the document are asked for even when they serve another purpose, as the
    // variable and point_size show. The definition "d" was filed and removed, so the single
    // definition request is for the refused "default:x".
    EXPECT_EQ(asked, (std::vector<std::string>{"ui_get:gizmo", "ui_get:definition", "ui_get:variable",
                                               "ui_get:point_size"}));
    const auto& gizmo = owner->requests[0];
    EXPECT_EQ(gizmo.sender, ui);
    // The owner gets two forms: the data has the definition merged in, so it shows size 3, while
    // the single parameter is the element before merging.
    auto prepared = std::dynamic_pointer_cast<PxUIXml>(gizmo.data.asInstance());
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->get("size"), "3") << "the data is the prepared element";
    ASSERT_EQ(gizmo.params->size(), 1u);
    auto written = std::dynamic_pointer_cast<PxUIXml>((*gizmo.params)[0].asInstance());
    EXPECT_FALSE(written->has("size")) << "the parameter is the element as written";
    EXPECT_EQ(ui->getVariable("lives"), "3");
    EXPECT_EQ(ui->getDefinition("default:x"), nullptr);
    // The tags "a,b,a" name a twice, yet the widget is listed once under it.
    EXPECT_EQ(ui->_tag_index.at("a"), (std::vector<std::string>{"g"}));
    EXPECT_EQ(ui->_tag_index.at("b"), (std::vector<std::string>{"g"}));
    EXPECT_EQ(load("<data><widget id='none'/></data>")->getAsset("none"), nullptr) << "a null answer builds nothing";
}

TEST_F(PxUILoadTest, LoadIfElementsHoldConditionalChildren) {
    // The first load_if passes at 240x135, so "yes" is built, but the one inside it is tested on
    // its own and keeps "deep_no" out. The last two texts differ only in whether their failing
    // load_if has a child.
    auto ui = load(R"(<data>
        <load_if resolution="240x135"><text id="yes"/><load_if resolution="1x1"><text id="deep_no"/></load_if></load_if>
        <load_if resolution="1x1"><text id="no"/></load_if>
        <text id="restricted"><load_if resolution="1x1"/></text>
        <text id="container"><load_if resolution="1x1"><x/></load_if></text>
    </data>)");
    EXPECT_NE(ui->getAsset("yes"), nullptr);
    EXPECT_EQ(ui->getAsset("deep_no"), nullptr);
    EXPECT_EQ(ui->getAsset("no"), nullptr);
    EXPECT_EQ(ui->getAsset("restricted"), nullptr) << "a self-closing load_if restricts its parent";
    EXPECT_NE(ui->getAsset("container"), nullptr) << "a load_if with children does not";

    std::string deep = "<data>";
    // The loop runs once more than MAX_NESTING, which gives 17 levels, the smallest depth that is
    // refused.
    for (int i = 0; i <= PxUI::MAX_NESTING; ++i) deep += "<load_if>";
    for (int i = 0; i <= PxUI::MAX_NESTING; ++i) deep += "</load_if>";
    deep += "</data>";
    try {
        (void)load(deep);
        FAIL() << "no error";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.problem(), "load_if elements are nested more than 16 deep");
    }
}

TEST_F(PxUILoadTest, GroupsCollectWidgetsByAttribute) {
    auto custom = lang::make<PxUIGroup>(5.0, 5.0);
    owner->answer = [&](const Owner::Call& call) {
        // The name in custom reaches the owner with its capital, unlike the element tags. For
        // "unknown" the answer is null, and the layout makes an ordinary group instead.
        return call.name == "ui_get_group:" && call.data == lang::Dynamic("Mine") ? lang::Dynamic(custom)
                                                                                  : lang::Dynamic();
    };
    auto ui = load(R"(<data>
        <text id="a" group="Panel"/>
        <group id="Panel"/>
        <group id="own" custom="Mine"/>
        <group id="other" custom="unknown"/>
        <text id="b" group="panel"/>
        <text id="c" group="own"/>
        <text id="d" group="nowhere"/>
    </data>)");
    auto panel = ui->getGroup("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name, "panel");
    // Groups are filed in lower case but the group attribute is not lowered. So "Panel" on a finds
    // nothing and a joins the layout itself, while "panel" on b matches.
    EXPECT_EQ(memberNames(*panel), (std::vector<std::string>{"b"})) << "the group attribute is used as written";
    EXPECT_EQ(ui->getGroup("own"), custom);
    EXPECT_EQ(memberNames(*custom), (std::vector<std::string>{"c"}));
    EXPECT_NE(ui->getGroup("other"), nullptr);
    // The groups stand before a although a comes first in the document: groups are made ahead of
    // the widgets, so a widget may name a group that is written after it.
    EXPECT_EQ(memberNames(*ui), (std::vector<std::string>{"screen", "panel", "own", "other", "a", "d"}));
    EXPECT_EQ(ui->getAssetGroup("b"), panel);
    // With an empty name the widget itself is looked for. A widget that sits directly in the
    // layout has no group, so "d" gives null.
    EXPECT_EQ(ui->getAssetGroup("", ui->getAsset("c")), custom);
    EXPECT_EQ(ui->getAssetGroup("d"), nullptr);
    EXPECT_EQ(ui->getAssetGroup(), nullptr);
}

TEST_F(PxUILoadTest, InjectionsAreReplacedByTheirDocumentsChildren) {
    auto ui = load(R"(<data>
        <text id="before"/>
        <inject name="part"/>
        <inject name="missing"/>
        <text id="after"/>
    </data>)");
    // The injected widgets take the place of the inject element, between "before" and "after",
    // instead of going to the end.
    EXPECT_EQ(memberNames(*ui), (std::vector<std::string>{"screen", "before", "from_part_a", "from_part2",
                                                          "from_part_b", "after"}));
    EXPECT_EQ(builtFor(*ui, "from_part_b")->get("width"), "30") << "injected definitions are this document's";
    // Injections that were carried out have left the document, so the one still there is the one
    // whose document was not found.
    auto left = ui->_data->elements("inject");
    ASSERT_EQ(left.size(), 1u) << "a missing document leaves its element, without looping";
    EXPECT_EQ(left[0]->get("name"), "missing");
}

TEST_F(PxUILoadTest, ALayoutThatInjectsItselfIsRefused) {
    try {
        (void)load(R"(<data><inject name="loop_a"/></data>)");
        FAIL() << "no error";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.problem(), "the layout \"loop_a\" injects itself");
        EXPECT_EQ(e.place(), "element <inject> \"loop_a\"");
    }
}

TEST_F(PxUILoadTest, ALayoutThatGrowsWithoutBoundIsRefused) {
    // A small document whose default is copied into every element it
    // applies to: 300 texts times 1001 elements.
    std::string text = "<data><default name='text'>";
    // The document itself has 1302 elements, far below the limit, but the copies come to 300300,
    // past 262144. Only the growth through merging can raise the error.
    for (int i = 0; i < 1000; ++i) text += "<c/>";
    text += "</default>";
    for (int i = 0; i < 300; ++i) text += "<text/>";
    text += "</data>";
    try {
        (void)load(text);
        FAIL() << "no error";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.problem(),
                  "the layout grows past 262144 elements through its definitions, defaults and injections");
        // The error names the text being merged when the limit is passed. The document has no line
        // breaks, so its line is 1.
        EXPECT_EQ(e.place(), "element <text>, line 1");
    }
}

TEST_F(PxUILoadTest, IncludesBringOnlyDefinitionsDefaultsAndPointSize) {
    auto ui = load(R"(<data>
        <include name="shared"/>
        <include name="missing"/>
        <text id="t"/>
        <sprite id="s"/>
        <box id="b" use_def="shared_def"/>
    </data>)");
    EXPECT_NE(ui->getDefinition("include:shared_def"), nullptr);
    // A bare name that has no definition of its own is tried again with "include:" in front, so a
    // layout can use included definitions without knowing where they come from.
    EXPECT_EQ(ui->getDefinition("shared_def"), ui->getDefinition("include:shared_def"));
    EXPECT_EQ(ui->getDefinition("include:nothing"), nullptr) << "no second prefix";
    // The text sets no height, so the 12 can only come from the included default.
    EXPECT_EQ(builtFor(*ui, "t")->get("height"), "12");
    EXPECT_NE(builtFor(*ui, "s"), nullptr) << "a default whose test fails is not filed";
    EXPECT_EQ(builtFor(*ui, "b")->get("width"), "44");
    EXPECT_EQ(ui->getAsset("ignored_in_include"), nullptr);
    EXPECT_EQ(ui->getAsset("from_part2"), nullptr) << "injections inside an include are ignored";
    EXPECT_EQ(ui->getAsset("title"), nullptr) << "includes inside an include are ignored";
}

TEST_F(PxUILoadTest, DefinitionsAreFiledOnlyWhenTheyPassTheirTest) {
    auto ui = load(R"(<data>
        <definition name="a" v="1"/>
        <definition name="a" v="2"/>
        <definition name="b" v="1"><load_if resolution="1x1"/></definition>
        <definition name="include:c"/>
    </data>)");
    EXPECT_EQ(ui->getDefinition("a")->get("v"), "2") << "a later definition replaces an earlier one";
    EXPECT_EQ(ui->getDefinition("b"), nullptr);
    EXPECT_EQ(ui->getDefinition("include:c"), nullptr);
    // Filed definitions leave the document, so both of the "a" elements are gone. The two left are
    // "b", whose test failed, and "include:c", whose prefix is reserved for includes.
    EXPECT_EQ(ui->_data->elements("definition").size(), 2u) << "refused definitions stay in the document";
}

TEST_F(PxUILoadTest, NestedLayoutsFallBackToTheirParent) {
    // The inner layout uses a definition, a group, a variable and a widget of the outer one, so
    // each kind of lookup has to climb.
    auto ui = load(R"(<data>
        <group id="outer_group"/>
        <definition name="outer_def" w="9"/>
        <variable id="who" value="outer"/>
        <text id="outer_text"/>
        <layout name="Inner" x="10" y="20">
            <variable id="mine" value="inner"/>
            <text id="inner_text" use_def="outer_def" group="outer_group"/>
        </layout>
    </data>)");
    auto inner = std::dynamic_pointer_cast<StandInUI>(ui->getAsset("inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->name, "inner");
    EXPECT_EQ(inner->x, 10);
    EXPECT_EQ(inner->y, 20);
    // Passing false keeps the lookup inside this layout, which tells what it owns from what it
    // only finds through its parent.
    EXPECT_EQ(inner->getAsset("screen", false), nullptr) << "no screen of its own";
    EXPECT_EQ(inner->getAsset("screen"), ui->getAsset("screen"));
    EXPECT_EQ(inner->getAsset("outer_text"), ui->getAsset("outer_text"));
    EXPECT_EQ(inner->getAsset("outer_text", false), nullptr);
    EXPECT_FALSE(inner->hasAsset("outer_text", false));
    EXPECT_TRUE(inner->hasAsset("outer_text"));
    EXPECT_EQ(inner->getGroup("outer_group"), ui->getGroup("outer_group"));
    EXPECT_EQ(builtFor(*inner, "inner_text")->get("w"), "9");
    EXPECT_EQ(memberNames(*ui->getGroup("outer_group")), (std::vector<std::string>{"inner_text"}))
        << "a group of the enclosing layout takes the widget";
    EXPECT_EQ(inner->getVariable("who"), "outer");
    // Lookups climb from inner to outer and never descend, so the outer layout sees neither the
    // variable nor the widget of the inner one.
    EXPECT_EQ(ui->getVariable("mine"), std::nullopt);
    EXPECT_EQ(ui->getAsset("inner_text"), nullptr);
    // Its owner is the enclosing layout, which passes its events on.
    EXPECT_EQ(owner->eventNames(), (std::vector<std::string>{"finish_load", "finish_load"}));
    // The inner layout finishes first, because it is loaded while the outer load is still running.
    // The event still names inner as its sender after being passed on.
    EXPECT_EQ(owner->events[0].sender, inner);
    EXPECT_EQ(owner->events[1].sender, ui);
    EXPECT_TRUE(inner->_postLoaded);
}

TEST_F(PxUILoadTest, LayoutsNestedTooDeepAreRefused) {
    std::string text = "<data>";
    // This opens 17 layouts inside each other, one more than the limit of 16.
    for (int i = 0; i <= PxUI::MAX_NESTING; ++i) text += "<layout name='l" + std::to_string(i) + "'>";
    for (int i = 0; i <= PxUI::MAX_NESTING; ++i) text += "</layout>";
    text += "</data>";
    try {
        (void)load(text);
        FAIL() << "no error";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.problem(), "layouts are nested more than 16 deep");
    }
}

TEST_F(PxUILoadTest, TheSecondPassStacksAndPlacesWidgets) {
    auto ui = load(R"(<data>
        <text id="a" x="3"/>
        <text id="b" send_to="FRONT"/>
        <group id="g" send_to="back"/>
        <text id="c" group="g"/>
        <text id="d" group="g" send_to="bottom"/>
        <position name="a" x="7" y="8"/>
    </data>)");
    // Before stacking the order is screen, g, a, b. Sending b to the front leaves it last, and
    // sending g to the back puts it ahead of the screen.
    EXPECT_EQ(memberNames(*ui), (std::vector<std::string>{"g", "screen", "a", "b"}));
    // A widget moves within its own group: d goes below c there and does not touch the layout's
    // order. "bottom" acts like "back".
    EXPECT_EQ(memberNames(*ui->getGroup("g")), (std::vector<std::string>{"d", "c"}));
    // The x of 3 from the text itself is overridden by the position element.
    EXPECT_EQ(ui->getAsset("a")->get_x(), 7) << "position elements run in both passes";
    EXPECT_EQ(ui->getAsset("a")->get_y(), 8);
}

TEST_F(PxUILoadTest, FinishLoadIsReportedOnceAtTheEndOfEveryLoad) {
    auto ui = lang::make<StandInUI>(nullptr, owner);
    EXPECT_TRUE(owner->events.empty());
    // Loading null still counts as a finished load, so an owner waiting for the event is not left
    // waiting.
    ui->load(nullptr);
    EXPECT_EQ(owner->eventNames(), (std::vector<std::string>{"finish_load"}));
    ui->load(xml("<data><text id='t'/></data>"));
    EXPECT_EQ(owner->eventNames(), (std::vector<std::string>{"finish_load", "finish_load"}));
    EXPECT_EQ(owner->events[1].sender, ui);
    // The event carries neither data nor parameters, so the owner can tell layouts apart only by
    // the sender.
    EXPECT_TRUE(owner->events[1].data.isNull());
    EXPECT_EQ(owner->events[1].params, nullptr);
}

TEST_F(PxUILoadTest, AReloadKeepsVariablesAndRebuildsTheIndices) {
    auto ui = lang::make<StandInUI>(nullptr, owner);
    // The variable is set before any load and has to outlast two of them, while modes, definitions
    // and assets are replaced by each load.
    ui->setVariable("kept", "yes");
    ui->load(xml(R"(<data><mode id="m1"/><definition name="d"/><text id="t"/></data>)"));
    ui->load(xml(R"(<data><mode id="m2"/></data>)"));
    EXPECT_EQ(ui->getVariable("kept"), "yes");
    EXPECT_EQ(ui->getMode("m1"), nullptr);
    EXPECT_NE(ui->getMode("m2"), nullptr);
    EXPECT_EQ(ui->getDefinition("d"), nullptr);
    EXPECT_EQ(ui->getAsset("t"), nullptr);

    auto withVariables = lang::make<PxUI>(nullptr, nullptr, nullptr, nullptr, "live.xml",
                                          std::map<std::string, std::string>{{"a", "1"}});
    EXPECT_EQ(withVariables->getVariable("a"), "1");
    EXPECT_EQ(withVariables->liveFilePath, "") << "the live-file path is not kept";
}

TEST_F(PxUILoadTest, AddAssetRefusesATakenKey) {
    auto ui = load(R"(<data><group id="g"/></data>)");
    auto screen = ui->getAsset("screen");
    auto other = lang::make<StandIn>("x");
    // A refusal changes nothing at all: the key keeps its old widget and the new one does not
    // become a member.
    EXPECT_FALSE(ui->addAsset(other, "screen"));
    EXPECT_EQ(ui->getAsset("screen"), screen);
    EXPECT_FALSE(ui->hasThis(other));
    EXPECT_TRUE(ui->addAsset(other, "extra", "g"));
    EXPECT_EQ(ui->getAsset("extra"), other);
    EXPECT_TRUE(ui->getGroup("g")->hasThis(other));
    // The key exists only in the index, so a widget added this way cannot be found by its own
    // name.
    EXPECT_EQ(other->name, "") << "the name is not changed";
}

TEST_F(PxUILoadTest, SendToMovesWithinTheGroup) {
    auto ui = load(R"(<data><group id="g"/><text id="a" group="g"/><text id="b" group="g"/><text id="c" group="g"/></data>)");
    auto g = ui->getGroup("g");
    struct Case {
        const char* widget;
        std::int32_t direction;
        std::vector<std::string> order;
    };
    // The cases build on each other. From a, b, c, moving a up gives b, c, a, and moving it down
    // restores a, b, c. Direction 0 changes nothing, and moving the screen leaves the group alone.
    const Case cases[] = {
        {"a", 1, {"b", "c", "a"}},
        {"a", -1, {"a", "b", "c"}},
        {"b", 0, {"a", "b", "c"}},
        {"screen", -1, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.widget) + " " + std::to_string(c.direction));
        ui->_sendTo(ui->getAsset(c.widget), c.direction);
        EXPECT_EQ(memberNames(*g), c.order);
    }
    EXPECT_EQ(memberNames(*ui)[0], "screen") << "a direct member of the layout moves in the layout";
    ui->_sendTo(ui->getAsset("screen"), 1);
    EXPECT_EQ(memberNames(*ui).back(), "screen");
    // A widget that belongs to neither the layout nor a group is passed over without an error.
    ui->_sendTo(lang::make<StandIn>("stray"), 1);
}

TEST_F(PxUILoadTest, DefinitionLookupsFallBackUpAndToIncludes) {
    // The indices are filled by hand, so this tests the lookup alone, without a load.
    auto outer = lang::make<PxUI>();
    outer->_definition_index["include:shared"] = xml("<definition v='included'/>");
    outer->_definition_index["only_outer"] = xml("<definition v='outer'/>");
    auto inner = lang::make<PxUI>(nullptr, nullptr, outer);
    inner->_definition_index["include:mine"] = xml("<definition v='mine'/>");
    EXPECT_EQ(inner->getDefinition("only_outer")->get("v"), "outer");
    EXPECT_EQ(inner->getDefinition("only_outer", false), nullptr);
    // Both steps are needed here: inner has no "shared", and outer has it only with the prefix.
    EXPECT_EQ(inner->getDefinition("shared")->get("v"), "included");
    EXPECT_EQ(inner->getDefinition("mine")->get("v"), "mine");
    EXPECT_EQ(inner->getDefinition("include:absent"), nullptr);
    // The outer layout already encloses inner. Accepting inner as its parent would close a ring,
    // and a lookup that climbs would never reach an end.
    outer->setSuperIndex(inner);
    EXPECT_EQ(outer->_superIndexUI.lock(), nullptr) << "a layout cannot enclose its own encloser";
}

}  // namespace
