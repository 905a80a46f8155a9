/*
 * Tests a drop-down menu through simulated pointer input and through direct calls to its selection
 * and list methods. A header button opens a panel of rows; picking a row sets the selection and
 * the header text, closes the panel, runs the callback and sends an event. Positions are checked
 * as exact pixels, with rows 20 pixels apart. The focus test replaces the game's state with a
 * layout screen, because an open list asks the state for the focus, and puts the fixture's screen
 * back at the end.
 */
#include "pxl/addons/ui/controls/PxUIDropDownMenu.h"

#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/controls/PxUI9SliceSprite.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/controls/PxUIDropDownHeader.h"
#include "pxl/addons/ui/controls/PxUISpriteButton.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "tests/pxl/addons/ui/ControlTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A layout screen whose layout takes the focus a drop-down menu asks for.
class FocusState : public widgettest::RecordingState {
    LANG_CLASS(FocusState, widgettest::RecordingState)
public:
    std::shared_ptr<PxUI> ui;
    // The menu asks for the focus by way of the current state. A false flag clears the focus
    // whichever widget is passed, and without a ui the request is dropped.
    void forceFocus(bool flag, const std::shared_ptr<IPxUIWidget>& widget) override {
        if (ui) ui->set_focus(flag ? widget : nullptr);
    }
};

class PxUIDropDownMenuTest : public controltest::ControlTest {
protected:
    std::shared_ptr<PxUIDropDownMenu> menu(double x, double y, std::vector<StrNameLabel> entries,
                                           lang::Func<void(std::string)> callback = nullptr) {
        return keep(lang::make<PxUIDropDownMenu>(x, y, std::optional(std::move(entries)), callback));
    }
    static std::string headerText(const PxUIDropDownMenu& m) { return m.header->text->text; }
};

TEST_F(PxUIDropDownMenuTest, ChoosingAnEntryWithThePointer) {
    std::vector<std::string> chosen;
    auto m = menu(10, 10, {{"a", "Apple"}, {"b", "Banana"}}, [&](std::string id) { chosen.push_back(id); });
    m->params = std::make_shared<lang::Array>(lang::Array{lang::Dynamic("fruit")});
    // The first entry is selected on construction without running the callback: chosen later holds
    // just b.
    EXPECT_EQ(headerText(*m), "Apple");
    EXPECT_EQ(m->get_selectedId(), std::optional<std::string>("a"));
    EXPECT_FALSE(m->dropPanel->visible);
    ASSERT_EQ(m->list.size(), 2u);
    EXPECT_EQ(m->list[1]->name, "b");
    // Rows as high as the header, one pixel in, below it.
    EXPECT_EQ(m->dropPanel->y, 30);
    // The header is 20 high, so the panel starts at 10 + 20 = 30, and two rows make it 40 high. A
    // row is inset by 1 on both sides, 120 - 2 = 118 wide, and is one pixel shorter than its
    // 20-pixel step.
    EXPECT_EQ(m->dropPanel->get_width(), 120);
    EXPECT_EQ(m->dropPanel->get_height(), 40);
    EXPECT_EQ(m->list[0]->x, 11);
    EXPECT_EQ(m->list[1]->y, 50);
    EXPECT_EQ(m->list[0]->get_width(), 118);
    EXPECT_EQ(m->list[0]->get_height(), 19);

    const std::vector<std::shared_ptr<PxBasic>> updated{m};
    clickAt(20, 15, updated);
    EXPECT_TRUE(m->dropPanel->visible);
    EXPECT_TRUE(m->list[0]->visible);
    EXPECT_TRUE(m->list[1]->active);
    auto events = takeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "click_button:null"), events.end())
        << "the header button keeps its own events";

    clickAt(30, 55, updated);
    EXPECT_EQ(m->get_selectedId(), std::optional<std::string>("b"));
    EXPECT_EQ(m->get_selectedLabel(), std::optional<std::string>("Banana"));
    EXPECT_EQ(headerText(*m), "Banana");
    EXPECT_FALSE(m->dropPanel->visible);
    EXPECT_FALSE(m->list[1]->visible);
    EXPECT_EQ(chosen, (std::vector<std::string>{"b"}));
    // The pointer first leaves the header, which reports out_button, and then the menu reports the
    // choice. Events from the row itself would raise the count.
    ASSERT_EQ(screen->events.size(), 2u);
    EXPECT_EQ(screen->events[0].sender, m->header->button) << "the pointer left the header";
    EXPECT_EQ(screen->events[1].sender, m);
    EXPECT_EQ(screen->events[1].params, m->params);
    events = takeEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"out_button:null", "click_dropdown:b"}))
        << "rows report nothing of their own";
}

TEST_F(PxUIDropDownMenuTest, TheListOpensWhereThereIsRoom) {
    const std::vector<StrNameLabel> three{{"a", "A"}, {"b", "B"}, {"c", "C"}};
    struct Case {
        const char* label;
        PxUIDropDownMenuDropDirection direction;
        double y;
        double panelTop;
    } cases[] = {
        {"automatic: 100 + 60 + 20 > 135 opens upwards", PxUIDropDownMenuDropDirection::Automatic, 100, 40},
        {"automatic with room opens downwards", PxUIDropDownMenuDropDirection::Automatic, 50, 70},
        {"down even without room", PxUIDropDownMenuDropDirection::Down, 100, 120},
        {"up always", PxUIDropDownMenuDropDirection::Up, 10, -50},
    };
    // Three rows of 20 make the list 60 high. Upwards it starts at y - 60, as in 100 - 60 = 40;
    // downwards at y + 20, as in 50 + 20 = 70. For y = 50 it ends at 70 + 60 = 130, within the 135
    // available.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto m = menu(0, c.y, three);
        // The constructor has already placed the rows for Automatic, so another direction needs
        // updateButtonPositions() to take effect.
        if (c.direction != PxUIDropDownMenuDropDirection::Automatic) {
            m->dropDirection = c.direction;
            m->updateButtonPositions();
        }
        EXPECT_EQ(m->dropPanel->y, c.panelTop);
        EXPECT_EQ(m->list[0]->y, c.panelTop);
        EXPECT_EQ(m->list[2]->y, c.panelTop + 40);
    }
}

TEST_F(PxUIDropDownMenuTest, SelectingByNameAndByText) {
    auto m = menu(0, 0, {{"a", "Apple"}, {"b", "Banana"}, {"b", "Blueberry"}});
    m->set_selectedId("zz");
    EXPECT_EQ(m->get_selectedId(), std::optional<std::string>("a"));
    EXPECT_EQ(headerText(*m), "Apple");
    m->set_selectedId("b");
    EXPECT_EQ(m->get_selectedLabel(), std::optional<std::string>("Banana")) << "the first of two";
    m->onClickItem(0);
    // Entries 1 and 2 share the name b, so a selection looked up by name alone would come back as
    // Banana.
    m->onClickItem(2);
    EXPECT_EQ(m->get_selectedId(), std::optional<std::string>("b"));
    EXPECT_EQ(m->get_selectedLabel(), std::optional<std::string>("Blueberry")) << "found again by its text";
    EXPECT_EQ(headerText(*m), "Blueberry");
    m->set_selectedLabel("Nothing");
    EXPECT_EQ(headerText(*m), "Blueberry");

    auto empty = menu(0, 0, {});
    empty->header->text->set_text("Pick");
    EXPECT_TRUE(empty->list.empty());
    EXPECT_EQ(empty->get_selectedId(), std::nullopt);
    EXPECT_EQ(headerText(*empty), "Pick");
    // With no rows, index 0 is already out of range; both calls must simply return.
    empty->onDropdown();
    empty->onClickItem(0);
}

TEST_F(PxUIDropDownMenuTest, APressOutsideClosesTheList) {
    auto m = menu(10, 10, {{"a", "Apple"}, {"b", "Banana"}});
    const std::vector<std::shared_ptr<PxBasic>> updated{m};
    m->showList(true);
    pressAt(20, 35, updated);
    EXPECT_TRUE(m->dropPanel->visible) << "a press on the list";
    // Moving off before the release keeps it from choosing the pressed row. The list stays open,
    // since outside it a press closes it and a release does not.
    moveTo(200, 120, updated);
    releaseAt(200, 120, updated);
    // If the press on the header closed the list, the release that toggles it would open it again.
    pressAt(20, 15, updated);
    EXPECT_TRUE(m->dropPanel->visible) << "a press on the header";
    releaseAt(20, 15, updated);
    EXPECT_FALSE(m->dropPanel->visible) << "its release closes the list";
    m->showList(true);
    pressAt(200, 120, updated);
    EXPECT_FALSE(m->dropPanel->visible);

    // Hiding the menu leaves its list as it is.
    m->showList(true);
    m->set_visible(false);
    EXPECT_FALSE(m->header->visible);
    EXPECT_TRUE(m->dropPanel->visible);
    EXPECT_TRUE(m->list[0]->visible);
    m->set_visible(true);
    m->showList(false);
    // With the list closed, hiding and showing the menu must not bring the rows up.
    m->set_visible(false);
    m->set_visible(true);
    EXPECT_FALSE(m->list[0]->visible);
}

TEST_F(PxUIDropDownMenuTest, AnOpenListHoldsTheLayoutsFocus) {
    auto state = lang::make<FocusState>();
    state->ui = lang::make<PxUI>();
    game->_state = state;
    game->_requestedState = state;
    auto m = menu(10, 10, {{"a", "Apple"}});
    auto other = keep(lang::make<PxUIButton>(150.0, 100.0, std::string("Other")));
    state->ui->add(m);
    state->ui->add(other);

    // Opening goes through forceFocus() to set_focus(), and the focus held by the menu makes the
    // other button skip its updates.
    m->onDropdown();
    EXPECT_EQ(state->ui->focus, m);
    EXPECT_TRUE(other->skipButtonUpdate);
    EXPECT_FALSE(m->skipButtonUpdate);
    // The other button, updated first, ignores the press that closes the
    // list.
    clickAt(160, 105, {other, m});
    // Closing the list gives up the focus, so the same click sent again below reaches the button.
    EXPECT_EQ(state->ui->focus, nullptr);
    EXPECT_FALSE(other->skipButtonUpdate);
    for (const auto& e : state->events) EXPECT_TRUE(e.name != "down_button" && e.name != "click_button") << e.name;
    state->events.clear();
    clickAt(160, 105, {other, m});
    const auto names = state->names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "click_button:null"), 1);

    m->set_skipButtonUpdate(true);
    EXPECT_TRUE(m->header->button->skipButtonUpdate);
    state->ui->destroy();
    game->_state = screen;
    game->_requestedState = screen;
}

TEST_F(PxUIDropDownMenuTest, ReadyMadeButtonsAndDestroyTwice) {
    auto one = lang::make<PxUIButton>(0.0, 0.0, std::string("One"));
    one->name = "one";
    auto header = lang::make<PxUIDropDownHeader>(60.0);
    auto m = keep(lang::make<PxUIDropDownMenu>(0.0, 0.0, std::nullopt, nullptr, header, nullptr,
                                               std::optional(std::vector<std::shared_ptr<PxUIButton>>{one})));
    // A ready-made button gets the full 60 by 20 of the header, unlike rows built from entries,
    // which are 2 narrower and 1 shorter.
    EXPECT_EQ(one->get_width(), 60);
    EXPECT_EQ(one->get_height(), 20);
    EXPECT_EQ(one->x, 1);
    // Ready-made buttons alone select nothing, even though this one has a name.
    EXPECT_EQ(m->get_selectedId(), std::nullopt);
    // The header's button covers the header; its picture stays at the end.
    EXPECT_EQ(header->button->get_width(), 60);
    // The 20-pixel picture is pushed to the right end of the 60-pixel button: 20 - 60 = -40.
    EXPECT_EQ(header->button->offset->x, -40);

    // A header button without a mark is widened all the same.
    auto unmarked = lang::make<PxUISpriteButton>();
    unmarked->loadGraphicSlice9(nullptr, 20, 20);
    auto plainHeader = keep(lang::make<PxUIDropDownHeader>(90.0, nullptr, nullptr, unmarked));
    EXPECT_EQ(unmarked->get_width(), 90);
    EXPECT_EQ(unmarked->offset->x, -70);

    m->destroy();
    EXPECT_TRUE(m->list.empty());
    EXPECT_EQ(m->dropPanel, nullptr);
    // After the first destroy() the row list is empty and the panel null, so a second destroy()
    // and an update() must work without them.
    m->destroy();
    m->update(1.0 / 60);
}

}  // namespace

LANG_DEFINE_CLASS(FocusState, "test.ui.FocusState", nullptr)
