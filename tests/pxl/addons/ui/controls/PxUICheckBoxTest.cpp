/*
 * Tests a check box made of a box picture, a mark picture and an inner button that carries the
 * label and takes the clicks. The tests drive it by simulated clicks, by its setters or by a
 * style, then read the results from these parts and from the events gathered by the test screen. A
 * new text reaches the clickable width only through update(), so the layout test calls it before
 * measuring.
 */
#include "pxl/addons/ui/controls/PxUICheckBox.h"

#include "platform/text/TextField.h"
#include "pxl/addons/ui/layout/BorderDef.h"
#include "pxl/addons/ui/layout/CheckStyle.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/math/PxPoint.h"
#include "tests/pxl/addons/ui/ControlTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

class PxUICheckBoxTest : public controltest::ControlTest {
protected:
    // The two empty Dynamics ask for the stock box and mark. The 100 is the label width that size
    // checks add to the 16-pixel box and the 2-pixel gap.
    std::shared_ptr<PxUICheckBox> checkBox(double x = 0, double y = 0, const std::string& text = "Sound",
                                           const std::shared_ptr<lang::Array>& params = nullptr,
                                           lang::Func<void()> callback = nullptr) {
        return keep(lang::make<PxUICheckBox>(x, y, lang::Dynamic(), lang::Dynamic(), std::optional<std::string>(text),
                                             100, params, callback));
    }
};

TEST_F(PxUICheckBoxTest, ANewCheckBoxIsUncheckedWithOneParameter) {
    auto check = checkBox(10, 20);
    EXPECT_FALSE(check->checked);
    EXPECT_FALSE(check->mark->visible);
    ASSERT_TRUE(check->params);
    ASSERT_EQ(check->params->size(), 1u);
    EXPECT_EQ((*check->params)[0].field("name"), lang::Dynamic("checked"));
    EXPECT_EQ((*check->params)[0].field("value"), lang::Dynamic(false));
    EXPECT_EQ(check->box->x, 10);
    EXPECT_EQ(check->box->y, 20);
    EXPECT_EQ(check->mark->x, 10);
    // The clickable area covers box, gap and label width; it is centred on
    // the 16-pixel box.
    EXPECT_EQ(check->button->get_width(), 16 + 2 + 100);
    EXPECT_EQ(check->button->get_height(), 16);
    EXPECT_EQ(check->button->x, 10);
    ASSERT_TRUE(check->getLabel());
    EXPECT_EQ(check->getLabel()->text, "Sound");
}

TEST_F(PxUICheckBoxTest, TheCallersParameterListIsLeftAlone) {
    auto given = std::make_shared<lang::Array>(lang::Array{lang::Dynamic("a"), lang::Dynamic(1)});
    auto first = checkBox(0, 0, "One", given);
    // Both boxes get the same array. Appending in place would grow it from 2 to 4 entries and show
    // the first box's entry to the second.
    auto second = checkBox(0, 30, "Two", given);
    EXPECT_EQ(given->size(), 2u);
    ASSERT_EQ(first->params->size(), 3u);
    EXPECT_EQ((*first->params)[0], lang::Dynamic("a"));
    EXPECT_EQ((*first->params)[2].field("name"), lang::Dynamic("checked"));
    EXPECT_EQ(second->params->size(), 3u);
    // Handing the box its own list of 3 appends once more, 3 + 1 = 4: the earlier checked entry is
    // not replaced.
    second->set_params(second->params);
    EXPECT_EQ(second->params->size(), 4u) << "each call adds its own entry to a copy";
}

TEST_F(PxUICheckBoxTest, ClicksFlipCallAndReport) {
    int calls = 0;
    auto check = checkBox(10, 20, "Sound", nullptr, [&] { ++calls; });
    clickAt(15, 25, {check});
    EXPECT_TRUE(check->checked);
    EXPECT_TRUE(check->mark->visible);
    EXPECT_EQ(calls, 1);
    auto events = takeEvents();
    ASSERT_EQ(std::count(events.begin(), events.end(), "click_check_box:true"), 1);
    // The inner button reports too, after the check box.
    auto at = std::find(events.begin(), events.end(), "click_check_box:true");
    ASSERT_NE(at + 1, events.end());
    EXPECT_EQ(*(at + 1), "click_button:null");
    EXPECT_EQ(screen->events[static_cast<std::size_t>(at - events.begin())].sender, check);

    // The button spans x from 10 to 128 and the box ends at 26, so x = 100 hits the label part.
    clickAt(100, 25, {check});
    EXPECT_FALSE(check->checked) << "the label is part of the clickable area";
    events = takeEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "click_check_box:false"), 1);

    // Hidden, it ignores the click; shown again, the mark is as it was.
    check->set_checked(true);
    check->set_visible(false);
    // The box is checked here, so a click that got through would uncheck it and send
    // click_check_box:false, the event counted below.
    clickAt(15, 25, {check});
    EXPECT_TRUE(check->checked);
    events = takeEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "click_check_box:false"), 0);
    check->set_visible(true);
    EXPECT_TRUE(check->mark->visible);
    check->set_checked(false);
    // Showing the whole control again must not switch on the mark of an unchecked box: the mark's
    // visibility has to follow checked as well.
    check->set_visible(false);
    check->set_visible(true);
    EXPECT_FALSE(check->mark->visible);
    EXPECT_EQ(calls, 2) << "setting checked from code calls nothing";
    EXPECT_TRUE(takeEvents().empty());

    // The box and its inner button report separately, so each has its own flag. With only the
    // first cleared, the button's events would still arrive.
    check->broadcastToPxUI = false;
    check->button->broadcastToPxUI = false;
    clickAt(15, 25, {check});
    EXPECT_TRUE(check->checked);
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(PxUICheckBoxTest, TheLabelStandsRightOfTheBox) {
    auto check = checkBox(30, 40);
    check->set_textX(3);
    check->update(1.0 / 60);
    auto label = check->button->label;
    // Taking off the label's offset gives the place it is drawn at: 16 for the box, 2 for the gap
    // and 3 from set_textX make 21.
    EXPECT_EQ(label->x - label->offset->x - check->box->x, 21);

    check->set_textY(4);
    EXPECT_EQ(check->button->y, 40 + 4);

    // After a text change the clickable width follows the text at the next
    // update.
    const double before = check->button->get_width();
    check->set_text("A much longer label text");
    EXPECT_EQ(check->button->get_width(), before);
    EXPECT_TRUE(check->checkbox_dirty);
    check->update(1.0 / 60);
    EXPECT_FALSE(check->checkbox_dirty);
    // The measured text width replaces the 100 given to the constructor; gap and box are added as
    // before.
    EXPECT_EQ(check->button->get_width(), check->getLabel()->textField->textWidth() + 2 + 16);
}

TEST_F(PxUICheckBoxTest, ColourAndStyle) {
    auto check = checkBox();
    check->set_color(PxColor(0xFF80FF80u));
    EXPECT_EQ(check->box->color, PxColor(0xFF80FF80u));
    EXPECT_EQ(check->mark->color, PxColor(0xFF80FF80u));
    EXPECT_EQ(check->button->color, PxColor(0xFF80FF80u));
    EXPECT_EQ(check->getLabel()->color, PxColor(0xFF80FF80u));

    auto style = lang::make<CheckStyle>(PxColor(0xFFFF8080u), nullptr, std::string("right"), PxColor(0xFF0000FFu),
                                        lang::make<BorderDef>(PxTextBorderStyle::SHADOW, PxColor(0xFF00FF00u)));
    // The check colour also tints the label, as set_color does above, so the style's text colour
    // has to come later to survive.
    style->applyToCheck(check);
    EXPECT_EQ(check->box->color, PxColor(0xFFFF8080u));
    EXPECT_EQ(check->getLabel()->color, PxColor(0xFF0000FFu)) << "the label colour after the check colour";
    EXPECT_EQ(check->getLabel()->get_alignment(), "right");
    EXPECT_EQ(check->getLabel()->borderStyle, PxTextBorderStyle::SHADOW);
}

TEST_F(PxUICheckBoxTest, OwnPicturesAndAMissingLabel) {
    auto box = keep(lang::make<PxSprite>());
    box->makeGraphic(20, 10, PxColor(0xFF0000FFu));
    auto check = keep(lang::make<PxUICheckBox>(0.0, 0.0, lang::Dynamic(box), lang::Dynamic("pxl/pxl-ui/img/radio_dot.png"),
                                               std::nullopt, 50));
    EXPECT_EQ(check->box, box);
    EXPECT_EQ(check->mark->get_width(), 11);
    ASSERT_TRUE(check->getLabel()) << "no text: an empty label";
    EXPECT_EQ(check->getLabel()->text, "");
    // The width of the caller's own box, 20, takes the place of the stock 16.
    EXPECT_EQ(check->button->get_width(), 20 + 2 + 50);
    check->set_text("late");
    check->update(1.0 / 60);

    check->destroy();
    EXPECT_EQ(check->button, nullptr);
    // The button is null after the first destroy(), so a second one, the setters and update() must
    // cope without it. Reaching the end is the check.
    check->destroy();
    check->set_checked(true);
    check->set_textX(1);
    check->update(1.0 / 60);
}

}  // namespace
