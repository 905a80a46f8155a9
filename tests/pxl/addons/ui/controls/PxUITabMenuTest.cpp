/*
 * Exercises a tab menu, which sorts its tab buttons by name, lays them out in a row above a back,
 * and shows the content group whose name matches the selected tab. Menus are built either from
 * name definitions, so that the menu makes the buttons, or from ready buttons whose sizes the
 * layout checks add up. Selection is an index into the sorted tabs, with -1 for none, and it
 * drives the toggled tab, the visible group and the drawing order together. The checks read the
 * menu's own fields directly, so they depend on those as much as on its public methods.
 */
#include "pxl/addons/ui/controls/PxUITabMenu.h"

#include "pxl/addons/ui/controls/PxUI9SliceSprite.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxPoint.h"
#include "tests/pxl/addons/ui/ControlTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class PxUITabMenuTest : public controltest::ControlTest {
protected:
    // A tab menu from definitions with these names (labels in capitals).
    std::shared_ptr<PxUITabMenu> menu(const std::vector<std::string>& names, bool stretch = false,
                                      std::optional<double> spacing = std::nullopt,
                                      const std::shared_ptr<PxPoint>& offset = nullptr) {
        std::vector<lang::Dynamic> definitions;
        for (const auto& n : names)
            definitions.push_back(lang::Dynamic::object({{"name", lang::Dynamic(n)}, {"label", lang::Dynamic(n)}}));
        // The back and the ready-made buttons are left out here, so the menu has to create both
        // itself from the definitions.
        return keep(lang::make<PxUITabMenu>(nullptr, std::nullopt, std::optional(definitions), offset, stretch, spacing));
    }
    // A tab button of a given size.
    std::shared_ptr<PxUITypedButton> tab(const std::string& name, double width, double height = 20) {
        // The same string serves as label and name. Sorting and lookup go by the name, which is
        // set separately on the next line.
        auto b = lang::make<PxUIButton>(0.0, 0.0, std::optional<std::string>(name));
        b->name = name;
        // A fixed size makes the expected positions plain sums, such as 50 + 4 = 54 for a tab
        // after a 50 wide one with a spacing of 4.
        b->resize(width, height);
        return b;
    }
    std::shared_ptr<PxUIGroup> content(const std::string& name) {
        // The group gets a 10 x 10 sprite so that it has a member and an extent. Its name is what
        // ties it to a tab.
        auto g = lang::make<PxUIGroup>();
        g->name = name;
        auto s = lang::make<PxSprite>();
        s->makeGraphic(10, 10);
        g->add(s);
        return g;
    }
    // Reads the tabs in their stored order, which is the sorted one and not the order in which
    // they were passed.
    static std::vector<std::string> names(const PxUITabMenu& m) {
        std::vector<std::string> out;
        for (const auto& t : m._tabs) out.push_back(t->name);
        return out;
    }
};

TEST_F(PxUITabMenuTest, TabsAreOrderedByName) {
    auto m = menu({"c", "a", "b"});
    EXPECT_EQ(names(*m), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(m->get_selected_tab(), -1) << "nothing selected before the first group";
    // A tab can be selected by index even while the menu has no content groups.
    m->showTabInt(0);
    EXPECT_EQ(m->get_selected_tab_id(), "a");
    EXPECT_TRUE(m->_tabs[0]->toggled);

    auto numbered = menu({"tab2", "tab10", "Tab3"});
    // Capital T comes before small t, so Tab3 leads. The other two first differ at their fourth
    // character, where 1 is below 2, so tab10 precedes tab2: digits are not read as numbers.
    EXPECT_EQ(names(*numbered), (std::vector<std::string>{"Tab3", "tab10", "tab2"})) << "character codes";

    // Equal names keep their order: the sort is stable.
    std::vector<std::shared_ptr<PxUITypedButton>> same{tab("x", 30), tab("x", 40), tab("a", 20), tab("x", 50)};
    // The input is x, x, a, x, so the sorted row holds the entries 2, 0, 1, 3. The different
    // widths have no say in the order, and the buttons are compared by pointer because their names
    // are equal.
    auto m2 = keep(lang::make<PxUITabMenu>(nullptr, std::optional(same)));
    ASSERT_EQ(m2->_tabs.size(), 4u);
    EXPECT_EQ(m2->_tabs[0], same[2]);
    EXPECT_EQ(m2->_tabs[1], same[0]);
    EXPECT_EQ(m2->_tabs[2], same[1]);
    EXPECT_EQ(m2->_tabs[3], same[3]);
    m2->distributeTabs();
    EXPECT_EQ(m2->_tabs[1], same[0]) << "again on every layout";
    // The comparison returns 0 for equal names and -1 or 1 otherwise. The 0 is what lets a stable
    // sort keep tabs of the same name in place.
    EXPECT_EQ(PxUITabMenu::sortTabs(same[0], same[1]), 0);
    EXPECT_EQ(PxUITabMenu::sortTabs(same[2], same[0]), -1);
    EXPECT_EQ(PxUITabMenu::sortTabs(same[0], same[2]), 1);
    m2->showTabId("x");
    EXPECT_EQ(m2->get_selected_tab(), 3) << "every tab of the name is on, the last one counts";
    EXPECT_TRUE(m2->_tabs[1]->toggled);
}

TEST_F(PxUITabMenuTest, TabsShareOrFillTheRow) {
    // The back is 100 wide and three tabs share it. The first takes 34 and the second 33, so they
    // start at 0, 34 and 67, which leaves 33 for the last and fills the row exactly.
    auto back = lang::make<PxUI9SliceSprite>(0.0, 0.0, lang::Dynamic("pxl/pxl-ui/img/chrome_flat.png"),
                                             platform::Rectangle(0, 0, 100, 80));
    auto stretched = keep(lang::make<PxUITabMenu>(
        back, std::optional(std::vector<std::shared_ptr<PxUITypedButton>>{tab("a", 20), tab("b", 20), tab("c", 20)}),
        std::nullopt, nullptr, true));
    // The menu is moved before the layout, so the tab positions below must include its x of 10.
    stretched->set_x(10);
    stretched->distributeTabs();
    EXPECT_EQ(stretched->_tabs[0]->x, 10 + 0);
    EXPECT_EQ(stretched->_tabs[1]->x, 10 + 34);
    EXPECT_EQ(stretched->_tabs[2]->x, 10 + 67);
    EXPECT_EQ(stretched->_tabs[0]->get_width(), 34);
    EXPECT_EQ(stretched->_tabs[1]->get_width(), 33);
    stretched->distributeTabs(-1);
    EXPECT_EQ(stretched->_tabs[2]->x, 10 + 67) << "-1 is the back's width";

    auto spaced = keep(lang::make<PxUITabMenu>(
        nullptr, std::optional(std::vector<std::shared_ptr<PxUITypedButton>>{tab("a", 50), tab("b", 60)}),
        std::nullopt, nullptr, false, 4.0));
    // Without stretching the tabs keep their own widths. The layout already ran in the
    // constructor, since nothing here calls distributeTabs.
    EXPECT_EQ(spaced->_tabs[0]->x, 0);
    EXPECT_EQ(spaced->_tabs[1]->x, 54);
    EXPECT_EQ(spaced->_back->y, 18) << "the back overlaps the row by 2";

    // An offset moves the tabs, not the back.
    auto offset = menu({"a", "b"}, false, std::nullopt, PxPoint::get(10, 5));
    EXPECT_EQ(offset->_tabs[0]->x, 10);
    EXPECT_EQ(offset->_tabs[0]->y, 5);
    const double tabHeight = offset->_tabs[0]->get_height();
    EXPECT_EQ(offset->_back->y, tabHeight - 2);
    EXPECT_EQ(offset->_tabs[0]->y + tabHeight - offset->_back->y, 7) << "the tabs overlap the back by 7";

    // Resizing gives the back what the row leaves.
    auto sized = menu({"a", "b"});
    // The tabs are 20 high, so the back gets 150 - 20 = 130. It starts at 18 because of the
    // overlap, and the whole menu ends at 18 + 130 = 148, two less than asked for.
    sized->resize(200, 150);
    EXPECT_EQ(sized->_back->get_width(), 200);
    EXPECT_EQ(sized->_back->get_height(), 130);
    EXPECT_EQ(sized->_back->y, 18);
    EXPECT_EQ(sized->get_height(), 148);
    EXPECT_EQ(sized->get_width(), 200);
}

TEST_F(PxUITabMenuTest, GroupsFollowTheSelectedTab) {
    // Passed as b, a, c but sorted to a, b, c, so index 0 is a throughout this test.
    auto m = menu({"b", "a", "c"});
    auto groupA = content("a"), groupB = content("b"), extra = content("zz");
    // This group belongs to tab b, while adding it selects tab a. It therefore has to be hidden at
    // once.
    m->addGroup(groupB);
    EXPECT_EQ(m->get_selected_tab_id(), "a") << "the first group selects the first tab";
    EXPECT_FALSE(groupB->visible);
    m->addGroup(groupA);
    EXPECT_TRUE(groupA->visible);
    EXPECT_TRUE(groupA->active);
    // No tab is called zz, so this group is a member of the menu that no tab can show.
    m->addGroup(extra);
    EXPECT_FALSE(extra->visible);
    EXPECT_EQ(groupA->y, m->_back->y) << "groups start at the back's top";
    m->addGroup(groupA);
    EXPECT_EQ(m->_tab_groups.size(), 3u) << "added once";
    // A group inside a content group is in the menu already: not added
    // again (the group's own hasThis looks at its members only).
    auto nested = content("a");
    groupA->add(nested);
    // This must hold for the next step to mean anything: if the menu's own hasThis already found
    // the group, the deeper search would not be tested.
    ASSERT_FALSE(m->hasThis(nested));
    m->addGroup(nested);
    EXPECT_EQ(m->_tab_groups.size(), 3u) << "a nested group is not added again";
    EXPECT_FALSE(m->hasThis(nested)) << "nor made a member of the menu itself";
    // Taken out and destroyed here, so that the later steps find groupA as it was before.
    groupA->remove(nested, true);
    nested->destroy();

    m->set_selected_tab(1);
    EXPECT_EQ(m->get_selected_tab_id(), "b");
    EXPECT_TRUE(groupB->visible);
    EXPECT_FALSE(groupA->visible);

    // One index past the end and one below the start. Both end as -1, with an empty id, no visible
    // group and no toggled tab.
    for (std::int32_t index : {5, -1}) {
        SCOPED_TRACE(index);
        m->set_selected_tab(index);
        EXPECT_EQ(m->get_selected_tab(), -1);
        EXPECT_EQ(m->get_selected_tab_id(), "");
        EXPECT_FALSE(groupA->visible || groupB->visible || extra->visible);
        for (auto& t : m->_tabs) EXPECT_FALSE(t->toggled);
    }
    // A name is tried first and the index is the fallback: q matches no tab, so index 1 decides.
    // With neither a name nor a valid index the result is null.
    EXPECT_EQ(m->getTab(std::nullopt, -1), nullptr);
    EXPECT_EQ(m->getTab(std::string("c")), m->_tabs[2]);
    EXPECT_EQ(m->getTab(std::string("q"), 1), m->_tabs[1]);

    // Drawing order: untoggled tabs, back, selected tab, groups.
    m->showTabId("b");
    // Seven members are expected: three tabs, the back and three groups. The groups stand in the
    // order in which they were added, b, a, zz, not by name.
    auto members = *m->group->members;
    std::vector<std::shared_ptr<PxBasic>> expected{m->_back, m->_tabs[1], groupB, groupA, extra};
    ASSERT_EQ(members.size(), expected.size() + 2);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(members[i + 2], expected[i]) << i;
    // The two untoggled tabs must be the first two members, but which of them comes first is left
    // open.
    const std::vector<std::shared_ptr<PxBasic>> behind{members[0], members[1]};
    EXPECT_TRUE(std::count(behind.begin(), behind.end(), m->_tabs[0]) && std::count(behind.begin(), behind.end(),
                                                                                     m->_tabs[2]));

    // Skipping button updates reaches the tabs and the buttons inside the
    // content groups, and lets them go again.
    auto inside = lang::make<PxUIButton>(0.0, 0.0, std::optional<std::string>("in"));
    groupB->add(inside);
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip);
        // The flag is set on the menu alone. The menu has to pass it down to the tabs and through
        // groupB to the button inside.
        m->set_skipButtonUpdate(skip);
        for (const auto& t : m->_tabs) EXPECT_EQ(t->skipButtonUpdate, skip);
        EXPECT_EQ(inside->skipButtonUpdate, skip) << "a button in a content group";
    }
}

TEST_F(PxUITabMenuTest, ClickingATabSelectsAndReports) {
    auto m = menu({"a", "b"});
    // These params are set on the tab, and the menu's own event must hand on the same ones.
    m->_tabs[1]->params = std::make_shared<lang::Array>(lang::Array{lang::Dynamic("second")});
    auto groupB = content("b");
    m->addGroup(content("a"));
    m->addGroup(groupB);
    // Clears what the setup reported, so that the events searched below come from the click.
    takeEvents();
    auto b = m->_tabs[1];
    clickAt(b->x + 5, b->y + 5, {m});
    EXPECT_EQ(m->get_selected_tab_id(), "b");
    EXPECT_TRUE(groupB->visible);
    // The click can leave other events besides the menu's, so the list is searched by name. The
    // flag makes the test fail if the event is absent and the checks in the loop never run.
    bool found = false;
    for (const auto& e : screen->events)
        if (e.name == "tab_menu_click") {
            found = true;
            EXPECT_EQ(e.sender, m);
            EXPECT_EQ(e.data, lang::Dynamic("b"));
            EXPECT_EQ(e.params, b->params);
        }
    EXPECT_TRUE(found);
    takeEvents();

    // Switching off the broadcast silences the menu's event but not the selection, which must
    // still move to a.
    m->broadcastToPxUI = false;
    auto a = m->_tabs[0];
    clickAt(a->x + 5, a->y + 5, {m});
    EXPECT_EQ(m->get_selected_tab_id(), "a");
    for (const auto& e : takeEvents()) EXPECT_NE(e, "tab_menu_click:a");
}

TEST_F(PxUITabMenuTest, MenusWithoutTabsAndDestroyTwice) {
    auto bare = keep(lang::make<PxUITabMenu>());
    EXPECT_TRUE(bare->_tabs.empty());
    // Without any arguments the menu still has a size of 200 x 200.
    EXPECT_EQ(bare->get_width(), 200);
    EXPECT_EQ(bare->get_height(), 200);
    // Resizing, adding a group and selecting a tab must all work on an empty tab list. Index 0 is
    // already out of range there, so the selection stays at -1.
    bare->resize(100, 50);
    bare->addGroup(content("a"));
    bare->showTabInt(0);
    EXPECT_EQ(bare->get_selected_tab(), -1);

    auto m = menu({"a", "b"});
    m->addGroup(content("a"));
    // The first destroy empties the tab list. The second passes simply by returning without a
    // failure.
    m->destroy();
    EXPECT_TRUE(m->_tabs.empty());
    m->destroy();
}

}  // namespace
