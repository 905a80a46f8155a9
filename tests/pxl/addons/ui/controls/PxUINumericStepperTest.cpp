/*
 * Drives a numeric stepper through its setters, its plus and minus buttons and its text field, and
 * compares three things after each step: the stored value, the text shown and the events sent. The
 * stored value keeps its full precision within the bounds, while the text is a rounded view of it.
 * Setters change both silently; button clicks and readable typing also send a pair of events, the
 * cause first and then the change. Tests that look at the sender or params of an event read the
 * screen's event list before takeEvents, which empties it.
 */
#include "pxl/addons/ui/controls/PxUINumericStepper.h"

#include "pxl/addons/ui/text/PxUIInputText.h"
#include "pxl/addons/ui/controls/PxUITypedButton.h"
#include "pxl/text/PxText.h"
#include "tests/pxl/addons/ui/ControlTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

class PxUINumericStepperTest : public controltest::ControlTest {
protected:
    // The defaults give whole-number text and bounds of -999 and 999, which the typing cases below
    // rely on; stack 1 puts the buttons side by side, 0 one above the other.
    std::shared_ptr<PxUINumericStepper> stepper(double step = 1, double value = 0, double min = -999, double max = 999,
                                                std::int32_t decimals = 0, std::int32_t stack = 1,
                                                bool percent = false) {
        return keep(lang::make<PxUINumericStepper>(10.0, 10.0, step, value, min, max, decimals, stack, nullptr, nullptr,
                                                   nullptr, percent));
    }
    static std::string shown(const PxUINumericStepper& s) { return s.text_field->text; }
    // Types into the field as the field reports it.
    static void edit(PxUINumericStepper& s, const std::string& text, const std::string& action = "input") {
        // The text goes into the field before the event, as with real typing: a handler that waits
        // leaves the field alone, and the test must then find the typed text there.
        s.text_field->set_text(text);
        s._onInputTextEvent(text, action);
    }
};

TEST_F(PxUINumericStepperTest, ValuesAreClampedAndShownRounded) {
    // Halves round towards positive infinity, so 2.5 shows 3 but -2.5 shows -2, and 1.25 with one
    // decimal goes through 12.5 and 13 to 1.3. With min 5 above max 3, the value 4 ends at 3
    // because the upper bound has the last word. 400 decimals would need a factor of 10 to the
    // 400th, more than a double holds, and the number must still show as it is.
    struct Case {
        const char* label;
        double value;
        std::int32_t decimals;
        bool percent;
        double min, max;
        double stored;
        std::string text;
    } cases[] = {
        {"a half goes up", 2.5, 0, false, -999, 999, 2.5, "3"},
        {"a negative half too", -2.5, 0, false, -999, 999, -2.5, "-2"},
        {"percent with a decimal", 0.125, 1, true, -999, 999, 0.125, "12.5%"},
        {"one decimal", 1.25, 1, false, -999, 999, 1.25, "1.3"},
        {"no trailing zeros", 3, 2, false, -999, 999, 3, "3"},
        {"min above max: max wins", 4, 0, false, 5, 3, 3, "3"},
        {"below min", -5, 0, false, 0, 10, 0, "0"},
        {"above max", 12, 0, false, 0, 10, 10, "10"},
        {"beyond 32 bits", 5e9, 2, false, -1e12, 1e12, 5e9, "5000000000"},
        {"beyond the scale", 1.5, 400, false, -999, 999, 1.5, "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto s = stepper(1, c.value, c.min, c.max, c.decimals, 1, c.percent);
        EXPECT_EQ(s->value, c.stored);
        EXPECT_EQ(shown(*s), c.text);
    }
    // Taken once after the loop, so it covers the construction of all the steppers above.
    EXPECT_TRUE(takeEvents().empty()) << "setters send nothing";
}

TEST_F(PxUINumericStepperTest, SettersKeepTheValueInRange) {
    auto s = stepper(1, 5, 0, 10);
    s->set_min(7);
    EXPECT_EQ(s->value, 7);
    EXPECT_EQ(shown(*s), "7");
    // The new max lies below the min of 7 and still wins, pulling the value from 7 to 6; the min
    // itself stays 7, as the last lines of this test confirm.
    s->set_max(6);
    EXPECT_EQ(s->value, 6);
    s->set_decimals(-2);
    EXPECT_EQ(s->decimals, 0);
    s->set_isPercent(true);
    EXPECT_EQ(shown(*s), "600%");
    EXPECT_TRUE(takeEvents().empty());

    // Not-a-number is never the value, nor a bound.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    s->set_value(nan);
    EXPECT_EQ(s->value, 6);
    EXPECT_EQ(shown(*s), "600%");
    s->set_min(nan);
    s->set_max(nan);
    EXPECT_EQ(s->min, 7);
    EXPECT_EQ(s->max, 6);
}

TEST_F(PxUINumericStepperTest, ButtonsStepAndReport) {
    // Quarters are exact in binary, so the sums can be compared with ==. With no decimals 0.25
    // shows as 0 and 0.5 as 1, so reaching 0.5 after two clicks proves that a step starts from the
    // stored value and not from the text.
    auto s = stepper(0.25);
    const std::vector<std::shared_ptr<PxBasic>> updated{s};
    auto plus = s->button_plus;
    clickAt(plus->x + 2, plus->y + 2, updated);
    clickAt(plus->x + 2, plus->y + 2, updated);
    EXPECT_EQ(s->value, 0.5);
    EXPECT_EQ(shown(*s), "1");
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"click_numeric_stepper:0.25", "change_numeric_stepper:0.25",
                                                      "click_numeric_stepper:0.5", "change_numeric_stepper:0.5"}));
    // One more update without a click, to see that a button does not go on stepping or reporting
    // after its release.
    advance(updated);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{}) << "only clicks report";
    EXPECT_EQ(s->value, 0.5);

    auto minus = s->button_minus;
    clickAt(minus->x + 2, minus->y + 2, updated);
    EXPECT_EQ(s->value, 0.25);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"click_numeric_stepper:0.25", "change_numeric_stepper:0.25"}));

    // At the bound the value stays, and both events still go out.
    auto full = stepper(1, 10, 0, 10);
    full->params = std::make_shared<lang::Array>(lang::Array{lang::Dynamic("vol")});
    full->_onPlus();
    EXPECT_EQ(full->value, 10);
    // Sender and params are checked here because the takeEvents call below clears the list.
    ASSERT_EQ(screen->events.size(), 2u);
    EXPECT_EQ(screen->events[0].sender, full);
    EXPECT_EQ(screen->events[0].params, full->params);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"click_numeric_stepper:10", "change_numeric_stepper:10"}));

    // Switching the broadcast off silences the events only; the step from 10 to 9 still reaches
    // value and text.
    full->broadcastToPxUI = false;
    full->_onMinus();
    EXPECT_EQ(full->value, 9);
    EXPECT_EQ(shown(*full), "9");
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(PxUINumericStepperTest, TypingIsReadAsTheValue) {
    // An empty event list marks a text that is left to wait: the value stays 0 and the field keeps
    // what was typed. Otherwise the leading number is read, clamped and written back, so 12abc
    // becomes 12 and 99997 becomes 999. The events carry the unrounded value, 3.5, while the field
    // shows 4.
    struct Case {
        const char* label;
        std::string text;
        double value;
        std::string shown;
        std::vector<std::string> events;
    } cases[] = {
        {"a number", "42", 42, "42", {"edit_numeric_stepper:42", "change_numeric_stepper:42"}},
        {"a trailing point waits", "3.", 0, "3.", {}},
        {"then the fraction", "3.5", 3.5, "4", {"edit_numeric_stepper:3.5", "change_numeric_stepper:3.5"}},
        {"two points read the number", "3.5.", 3.5, "4", {"edit_numeric_stepper:3.5", "change_numeric_stepper:3.5"}},
        {"digits then letters", "12abc", 12, "12", {"edit_numeric_stepper:12", "change_numeric_stepper:12"}},
        {"beyond max", "99997", 999, "999", {"edit_numeric_stepper:999", "change_numeric_stepper:999"}},
        {"empty reads min", "", -999, "-999", {"edit_numeric_stepper:-999", "change_numeric_stepper:-999"}},
        {"a lone minus waits", "-", 0, "-", {}},
        {"letters wait", "abc", 0, "abc", {}},
        {"typed not-a-number waits", "nan", 0, "nan", {}},
        {"typed infinity stops at max", "inf", 999, "999", {"edit_numeric_stepper:999", "change_numeric_stepper:999"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto s = stepper();
        edit(*s, c.text);
        EXPECT_EQ(s->value, c.value);
        EXPECT_EQ(shown(*s), c.shown);
        EXPECT_EQ(takeEvents(), c.events);
    }

    // Enter on a text that is no number shows the value again.
    auto s = stepper(1, 7);
    // The same kind of text would wait under the input action; enter ends the edit, so the field
    // falls back to the stored 7.
    edit(*s, "x", "enter");
    EXPECT_EQ(s->value, 7);
    EXPECT_EQ(shown(*s), "7");
    EXPECT_TRUE(takeEvents().empty());

    // Typed keys reach the stepper through its field; the field itself
    // reports nothing.
    auto typed = stepper();
    auto field = std::dynamic_pointer_cast<PxUIInputText>(typed->text_field);
    ASSERT_TRUE(field);
    // Empties the field of its initial 0 so that the keys spell 2 and then 25. Setting the text
    // from code is silent: otherwise the list below would begin with the min that an empty text
    // reads as.
    field->set_text("");
    field->set_hasFocus(true);
    type("25");
    EXPECT_EQ(typed->value, 25);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"edit_numeric_stepper:2", "change_numeric_stepper:2",
                                                      "edit_numeric_stepper:25", "change_numeric_stepper:25"}));
}

TEST_F(PxUINumericStepperTest, ButtonsStandBesideTheField) {
    auto horizontal = stepper();
    auto field = horizontal->text_field;
    const double h = field->get_height();
    // Two more than the field's height, for a border of one pixel above and below; that is also
    // why the button starts one pixel above the field.
    const int size = static_cast<int>(h) + 2;
    EXPECT_EQ(horizontal->button_plus->get_width(), size);
    EXPECT_EQ(horizontal->button_plus->x, field->x + 1 + field->get_width());
    EXPECT_EQ(horizontal->button_plus->y, field->y - 1);
    EXPECT_EQ(horizontal->button_minus->x, horizontal->button_plus->x + size);
    EXPECT_EQ(horizontal->button_minus->y, horizontal->button_plus->y);
    ASSERT_TRUE(horizontal->button_plus->label);

    auto vertical = stepper(1, 0, -999, 999, 0, 0);
    const int half = static_cast<int>(h * 0.5) + 1;
    EXPECT_EQ(vertical->button_plus->get_height(), half);
    EXPECT_EQ(vertical->button_minus->x, vertical->button_plus->x);
    // The field is the horizontal stepper's, which serves here because both steppers are built at
    // the same place. The minus button ends where the border does: its top plus half comes to
    // field->y + h + 1.
    EXPECT_EQ(vertical->button_minus->y, field->y + 1 + (h - half));

    // A plain text only shows the value: no gap for a border.
    auto plain = keep(lang::make<PxText>(0.0, 0.0, 30.0, std::string("0")));
    // The stepper takes over the supplied text and overwrites its 0 with the value 4.
    auto shownOnly = keep(lang::make<PxUINumericStepper>(0.0, 0.0, 1.0, 4.0, 0.0, 10.0, 0, 1, plain));
    EXPECT_EQ(plain->text, "4");
    EXPECT_EQ(shownOnly->button_plus->x, plain->x + plain->get_width());
    // A stack outside the known ones is stored as given, not rejected or replaced.
    shownOnly->set_stack(7);
    EXPECT_EQ(shownOnly->stack, 7);

    // One colour goes two ways: to the background of the input field and to the tint of the
    // buttons.
    horizontal->set_color(PxColor(0xFFFFE0E0u));
    EXPECT_EQ(std::dynamic_pointer_cast<PxUIInputText>(field)->backgroundColor, PxColor(0xFFFFE0E0u));
    EXPECT_EQ(horizontal->button_minus->color, PxColor(0xFFFFE0E0u));

    horizontal->set_skipButtonUpdate(true);
    EXPECT_TRUE(horizontal->button_plus->skipButtonUpdate);
    EXPECT_TRUE(horizontal->button_minus->skipButtonUpdate);
}

}  // namespace
