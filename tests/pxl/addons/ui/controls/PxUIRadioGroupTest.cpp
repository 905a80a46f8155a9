/*
 * Exercises a group of radio buttons that sit in a paging list and share one selection. Radios are
 * made from ids and labels, a click checks one and unchecks the other, and the group alone reports
 * it, through its callback and its own event. The selection is a position, not an id, so it
 * survives changes of the id list and may for a time point past its end. The remaining tests cover
 * how a fixed height limits the visible radios and how styles and pictures set on the group reach
 * the radios it already has.
 */
#include "pxl/addons/ui/controls/PxUIRadioGroup.h"

#include "pxl/addons/ui/layout/CheckStyle.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/controls/PxUICheckBox.h"
#include "pxl/addons/ui/controls/PxUIList.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "tests/pxl/addons/ui/ControlTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class PxUIRadioGroupTest : public controltest::ControlTest {
protected:
    // Fewer labels than ids are allowed; a radio without a label shows its id in angle brackets.
    std::shared_ptr<PxUIRadioGroup> group(const std::vector<std::string>& ids, const std::vector<std::string>& labels,
                                          lang::Func<void(std::string)> callback = nullptr, double x = 10,
                                          double y = 10) {
        return keep(lang::make<PxUIRadioGroup>(x, y, ids, labels, callback));
    }
    static std::string labelOf(const std::shared_ptr<PxUICheckBox>& radio) { return radio->getLabel()->text; }
};

TEST_F(PxUIRadioGroupTest, RadiosForIdsWithLabelsOrTheirIds) {
    auto g = group({"a", "b"}, {});
    auto& radios = g->getRadios();
    ASSERT_EQ(radios.size(), 2u);
    EXPECT_EQ(labelOf(radios[0]), "<a>");
    EXPECT_EQ(labelOf(radios[1]), "<b>");
    EXPECT_EQ(radios[0]->y, 10);
    EXPECT_EQ(radios[1]->y, 35);
    EXPECT_FALSE(radios[0]->checked);
    EXPECT_FALSE(radios[1]->checked);
    // The first position counts as selected from the start although no radio is checked yet, so
    // the selected id alone does not tell whether the user has chosen.
    EXPECT_EQ(g->get_selectedId(), std::optional<std::string>("a"));
    EXPECT_EQ(radios[0]->box->get_width(), 11) << "radio pictures";
    EXPECT_FALSE(g->_list->hasThis(g->_list->nextButton));

    auto partly = group({"a", "b"}, {"Apple"});
    EXPECT_EQ(labelOf(partly->getRadios()[0]), "Apple");
    EXPECT_EQ(labelOf(partly->getRadios()[1]), "<b>");
}

TEST_F(PxUIRadioGroupTest, AClickSelectsOneRadio) {
    std::vector<std::string> chosen;
    auto g = group({"a", "b"}, {"Apple", "Banana"}, [&](std::string id) { chosen.push_back(id); });
    auto& radios = g->getRadios();
    clickAt(radios[0]->x + 4, radios[0]->y + 4, {g});
    // Drops the events of the first click, so that the counts below concern the second one only.
    takeEvents();
    clickAt(radios[1]->x + 4, radios[1]->y + 4, {g});
    EXPECT_FALSE(radios[0]->checked);
    EXPECT_TRUE(radios[1]->checked);
    EXPECT_EQ(g->get_selectedId(), std::optional<std::string>("b"));
    EXPECT_EQ(chosen, (std::vector<std::string>{"a", "b"}));
    // Has to run before takeEvents empties the list, or the loop would check nothing.
    for (const auto& e : screen->events) {
        if (e.name == "click_radio_group") {
            EXPECT_EQ(e.sender, g);
            EXPECT_EQ(e.params, nullptr);
        }
    }
    const auto events = takeEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "click_radio_group:b"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "click_check_box:true"), 0) << "radios do not report";

    // Clicking the selected radio again keeps it and reports again.
    clickAt(radios[1]->x + 4, radios[1]->y + 4, {g});
    EXPECT_TRUE(radios[1]->checked);
    EXPECT_EQ(chosen.back(), "b");

    // With the flag off, a click on the first radio must leave the second one checked.
    g->_clickable = false;
    clickAt(radios[0]->x + 4, radios[0]->y + 4, {g});
    EXPECT_TRUE(radios[1]->checked);
}

TEST_F(PxUIRadioGroupTest, UpdatingTheIdsReusesRadios) {
    auto g = group({"a", "b"}, {"Apple", "Banana"});
    // Held on to so that the test can tell a reused radio from a new one with the same label.
    auto second = g->getRadios()[1];
    g->_onClick(second, false);
    // With one id left the second radio is hidden but kept, so getRadios still has two entries.
    // The selection stays at position 1, which has no id now.
    g->updateRadios({"a"}, {"Apple"});
    ASSERT_EQ(g->getRadios().size(), 2u);
    EXPECT_FALSE(second->visible);
    EXPECT_EQ(g->get_selectedId(), std::nullopt) << "the selection lies beyond the ids";
    g->updateRadios({"a", "c"}, {"Apple", "Cherry"});
    ASSERT_EQ(g->getRadios().size(), 2u);
    EXPECT_EQ(g->getRadios()[1], second);
    EXPECT_TRUE(second->visible);
    EXPECT_EQ(labelOf(second), "Cherry");
    // The kept position 1 is valid again and names c, though it was b that was selected.
    EXPECT_TRUE(second->checked);
    EXPECT_EQ(g->get_selectedId(), std::optional<std::string>("c"));
}

TEST_F(PxUIRadioGroupTest, AFixedSizePagesTheRadios) {
    auto g = group({"a", "b", "c", "d", "e"}, {});
    // Remembered as the height without a limit, to show below that set_height has no effect until
    // fixedSize is on.
    const double open = g->_list->get_height();
    // Without a fixed size the list reaches 5 pixels past the last radio,
    // the fifth, 4 x 25 below the first (as built, before the group moved).
    const auto& last = *g->getRadios().back();
    // Five radios stand 25 apart, so the last starts 100 below the first; its own height and the
    // margin of 5 complete the sum.
    EXPECT_EQ(open, 4 * 25 + last.get_height() + 5);
    EXPECT_EQ(g->_list->get_width(), std::max(last.get_width(), g->getRadios().front()->get_width()) + 5);
    g->set_height(60);
    EXPECT_EQ(g->_list->get_height(), open) << "and the group's height is not taken";
    g->fixedSize = true;
    g->set_height(60);
    auto& radios = g->getRadios();
    int visible = 0;
    for (auto& r : radios) visible += r->visible ? 1 : 0;
    // Three of the five radios fit, which leaves the two that the next button announces.
    EXPECT_EQ(visible, 3);
    ASSERT_TRUE(g->_list->hasThis(g->_list->nextButton));
    EXPECT_EQ(std::dynamic_pointer_cast<PxUIButton>(g->_list->nextButton)->get_label()->text, "2 more...");
    EXPECT_FALSE(g->_list->hasThis(g->_list->prevButton));
    // Scrolls on by one, which hides the first radio and brings up the previous button.
    g->_list->onClick(1);
    EXPECT_TRUE(g->_list->hasThis(g->_list->prevButton));
    EXPECT_FALSE(radios[0]->visible);
}

TEST_F(PxUIRadioGroupTest, StylesAndPictures) {
    // Without a radio there is nothing to derive a style from, and the result is null rather than
    // an error.
    auto empty = group({}, {});
    EXPECT_EQ(empty->makeActiveStyle(), nullptr);

    auto g = group({"a", "b"}, {});
    ASSERT_TRUE(g->activeStyle) << "made from the first radio when the second was made";
    // The first colour is expected on the box and the last one on the label of every radio.
    auto style = lang::make<CheckStyle>(PxColor(0xFF8080FFu), nullptr, std::nullopt, PxColor(0xFFFFFF00u));
    g->set_activeStyle(style);
    for (auto& r : g->getRadios()) {
        EXPECT_EQ(r->box->color, PxColor(0xFF8080FFu));
        EXPECT_EQ(r->getLabel()->color, PxColor(0xFFFFFF00u));
    }

    auto dot = keep(lang::make<PxSprite>(0.0, 0.0, lang::Dynamic("pxl/pxl-ui/img/check_mark.png")));
    g->loadGraphics(lang::Dynamic("pxl/pxl-ui/img/check_box.png"), lang::Dynamic(dot));
    EXPECT_EQ(g->_dot_asset, lang::Dynamic("pxl/pxl-ui/img/check_mark.png")) << "a sprite gives its asset id";
    // The existing radios take the new pictures: the box grows from the 11 pixels of the radio
    // picture to 16.
    EXPECT_EQ(g->getRadios()[1]->box->get_width(), 16);
    EXPECT_EQ(g->getRadios()[1]->mark->get_width(), 16);

    g->set_skipButtonUpdate(true);
    EXPECT_TRUE(g->getRadios()[1]->button->skipButtonUpdate);

    // Destroying the group a second time must do no harm.
    g->destroy();
    g->destroy();
}

}  // namespace
