/*
 * Keeps one number in step with a text field and two buttons. Changes to the number funnel through
 * set_value, which clamps it and writes the text again, so the setters for bounds, decimals and
 * percent only store their setting and call it when the value or its text may change. Button
 * releases arrive through step and typed text through _onInputTextEvent; both finish in
 * _doCallback, after the value is settled, so listeners get the clamped number. Layout needs all
 * three widgets, so init creates them first and calls set_stack last.
 */
#include "pxl/addons/ui/controls/PxUINumericStepper.h"

#include "lang/ClassInfo.h"
#include "lang/Serializer.h"
#include "lang/Std.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/text/PxUIInputText.h"
#include "pxl/addons/ui/controls/PxUITypedButton.h"
#include "pxl/ui/PxButtonEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Values written by name pass through the setters, which keeps the clamping, the shown text and
// the layout current. stepSize needs no setter because it is only read when a button is released.
LANG_DEFINE_CLASS(PxUINumericStepper, "pxl.addons.ui.PxUINumericStepper", [](lang::ClassInfo& c) {
    c.property("value", &PxUINumericStepper::value, &PxUINumericStepper::set_value);
    c.property("min", &PxUINumericStepper::min, &PxUINumericStepper::set_min);
    c.property("max", &PxUINumericStepper::max, &PxUINumericStepper::set_max);
    c.property("decimals", &PxUINumericStepper::decimals, &PxUINumericStepper::set_decimals);
    c.property("isPercent", &PxUINumericStepper::isPercent, &PxUINumericStepper::set_isPercent);
    c.property("stack", &PxUINumericStepper::stack, &PxUINumericStepper::set_stack);
    c.field("stepSize", &PxUINumericStepper::stepSize);
})

namespace {

std::string plainText(double v) { return lang::Serializer::floatText(v); }

}  // namespace

void PxUINumericStepper::init(double x_, double y_, double stepSize_, double defaultValue, double min_, double max_,
                              std::int32_t decimals_, std::int32_t stack_, const std::shared_ptr<PxText>& textField,
                              const std::shared_ptr<PxUITypedButton>& buttonPlus,
                              const std::shared_ptr<PxUITypedButton>& buttonMinus, bool isPercent_) {
    Super::init(x_, y_);
    auto field = textField;
    if (!field) field = lang::make<PxUIInputText>(lang::Dynamic(0), lang::Dynamic(0), lang::Dynamic(25));
    field->set_x(0);
    field->set_y(0);
    text_field = field;
    text_field->set_text(plainText(defaultValue));
    if (auto input = std::dynamic_pointer_cast<PxUIInputText>(text_field)) {
        input->set_lines(1);
        // The stepper owns the field and the field owns this callback, so a strong pointer here
        // would form a cycle and neither would be freed.
        std::weak_ptr<PxUINumericStepper> weak = lang::self(this);
        input->callback = [weak](std::string text, std::string action) {
            if (auto held = weak.lock()) held->_onInputTextEvent(text, action);
        };
        input->broadcastToPxUI = false;
    }

    stepSize = stepSize_;
    // The bounds must be in place before the default value. With a default of 5000 and a maximum
    // of 10000, calling set_value first would clamp against the initial maximum of 999 and leave
    // 999.
    set_decimals(decimals_);
    set_min(min_);
    set_max(max_);
    set_value(defaultValue);
    set_isPercent(isPercent_);

    // A starting size only: a field 20 high gives buttons of 21, which set_stack then resizes to
    // 22 for the horizontal layout or 11 for the vertical one.
    const std::int32_t size = lang::Std::toInt(text_field->get_height()) + 1;
    button_plus = buttonPlus ? buttonPlus : makeButton("pxl/pxl-ui/img/plus_mark.png", size);
    button_minus = buttonMinus ? buttonMinus : makeButton("pxl/pxl-ui/img/minus_mark.png", size);
    add(text_field);
    add(button_plus);
    add(button_minus);
    if (button_plus->onUp) button_plus->onUp->callback = lang::Func<void()>::method(this, &PxUINumericStepper::_onPlus);
    if (button_minus->onUp)
        button_minus->onUp->callback = lang::Func<void()>::method(this, &PxUINumericStepper::_onMinus);
    // The stepper reports its own events for a release, so the buttons stay silent to avoid a
    // second report.
    button_plus->broadcastToPxUI = false;
    button_minus->broadcastToPxUI = false;
    set_stack(stack_);
}

std::shared_ptr<PxUITypedButton> PxUINumericStepper::makeButton(const char* mark, std::int32_t size) {
    auto button = lang::make<PxUITypedButton>(0.0, 0.0);
    auto assets = std::make_shared<std::vector<lang::Dynamic>>(
        std::vector<lang::Dynamic>{lang::Dynamic("pxl/pxl-ui/img/button_thin.png")});
    auto slices = std::make_shared<std::vector<std::optional<std::vector<std::int32_t>>>>(
        std::vector<std::optional<std::vector<std::int32_t>>>{std::vector<std::int32_t>{2, 2, 15, 15}});
    button->loadGraphicSlice9(assets, size, size, slices, 0, -1, false, 18, 18);
    button->set_label(lang::make<PxSprite>(0.0, 0.0, lang::Dynamic(mark)));
    return button;
}

// Scales up, rounds with floor(n + 0.5) and scales down. With 2 decimals 0.125 becomes 12.5, then
// 13, then 0.13. Negative halves also move upwards, so -2.5 without decimals shows as -2. In
// percent mode the factor of 100 comes before rounding: 0.256 without decimals shows as 26%.
std::string PxUINumericStepper::displayText(double v) const {
    const double shown = isPercent ? v * 100 : v;
    const double scale = std::pow(10.0, decimals);
    double rounded = std::floor(shown * scale + 0.5) / scale;
    // Beyond what the scale can hold the value is shown as it is.
    if (!std::isfinite(rounded)) rounded = shown;
    return plainText(rounded) + (isPercent ? "%" : "");
}

double PxUINumericStepper::set_value(double v) {
    // NaN would pass both comparisons below unclamped, so it is dropped here; the field is still
    // rewritten with the value that was kept.
    if (!std::isnan(v)) {
        value = v;
        if (value < min) value = min;
        // Testing max last decides crossed bounds: with min 10 and max 5, a 7 is raised to 10 and
        // then lowered to 5.
        if (value > max) value = max;
    }
    if (text_field) text_field->set_text(displayText(value));
    return value;
}

double PxUINumericStepper::set_min(double v) {
    if (std::isnan(v)) return min;
    min = v;
    // The text does not depend on the bounds, so it needs rewriting only when the value has to
    // move.
    if (value < min) set_value(min);
    return min;
}

double PxUINumericStepper::set_max(double v) {
    if (std::isnan(v)) return max;
    max = v;
    if (value > max) set_value(max);
    return max;
}

std::int32_t PxUINumericStepper::set_decimals(std::int32_t n) {
    decimals = n < 0 ? 0 : n;
    // The value already lies within the bounds, so this call only formats the text again.
    set_value(value);
    return decimals;
}

bool PxUINumericStepper::set_isPercent(bool b) {
    isPercent = b;
    set_value(value);
    return isPercent;
}

// Sizes the buttons before placing them, because the minus button's place depends on the final
// size. For an input field 20 high at y 0 the vertical buttons are 11 high: plus covers -1 to 10
// and minus 10 to 21, so they meet without a gap.
std::int32_t PxUINumericStepper::set_stack(std::int32_t s) {
    stack = s;
    if (!text_field || !button_plus || !button_minus) return stack;
    if (s != STACK_HORIZONTAL && s != STACK_VERTICAL) return stack;
    const double o = std::dynamic_pointer_cast<PxUIInputText>(text_field) ? 1 : 0;
    const double h = text_field->get_height();
    const std::int32_t size = s == STACK_HORIZONTAL ? lang::Std::toInt(h) + 2 : lang::Std::toInt(h * 0.5) + 1;
    // Only the height is compared, so a supplied button that already has the right height keeps
    // its width.
    for (const auto& button : {button_plus, button_minus})
        if (button->get_height() != size) button->resize(size, size);
    button_plus->set_x(text_field->x + o + text_field->get_width());
    button_plus->set_y(text_field->y - o);
    if (s == STACK_HORIZONTAL) {
        button_minus->set_x(button_plus->x + button_plus->get_width());
        button_minus->set_y(button_plus->y);
    } else {
        button_minus->set_x(text_field->x + o + text_field->get_width());
        button_minus->set_y(text_field->y + o + (h - button_minus->get_height()));
    }
    return stack;
}

bool PxUINumericStepper::set_skipButtonUpdate(bool b) {
    skipButtonUpdate = b;
    if (button_plus) button_plus->set_skipButtonUpdate(b);
    if (button_minus) button_minus->set_skipButtonUpdate(b);
    return skipButtonUpdate;
}

PxColor PxUINumericStepper::set_color(PxColor c) {
    color = c;
    if (button_plus) button_plus->set_color(c);
    if (button_minus) button_minus->set_color(c);
    if (auto input = std::dynamic_pointer_cast<PxInputText>(text_field))
        input->set_backgroundColor(c);
    else if (text_field)
        text_field->set_color(c);
    return c;
}

// Both events are sent even if clamping left the value unchanged, for example on a plus release at
// the maximum.
void PxUINumericStepper::step(double by) {
    set_value(value + by);
    _doCallback("click_numeric_stepper");
    _doCallback("change_numeric_stepper");
}

void PxUINumericStepper::_onPlus() { step(stepSize); }

void PxUINumericStepper::_onMinus() { step(-stepSize); }

void PxUINumericStepper::_onInputTextEvent(const std::string& given, const std::string& action) {
    const std::string text = given.empty() ? plainText(min) : given;
    // Setting the value now would rewrite "3." as "3" and remove the point before its decimals
    // could be typed. A text such as "1.2." has two points, goes on and reads as 1.2.
    if (std::count(text.begin(), text.end(), '.') == 1 && text.back() == '.') return;
    const char* start = text.c_str();
    char* end = nullptr;
    // strtod reads the leading number and ignores what follows, so "12abc" gives 12. A number too
    // large for a double comes back as infinity, which set_value clamps to max.
    const double read = std::strtod(start, &end);
    if (end == start || std::isnan(read)) {
        // No number yet (a lone sign, letters): the user is still typing.
        // Enter shows the value again.
        if (action == "enter") set_value(value);
        return;
    }
    set_value(read);
    _doCallback("edit_numeric_stepper");
    _doCallback("change_numeric_stepper");
}

void PxUINumericStepper::_doCallback(const std::string& event) {
    if (broadcastToPxUI) PxUI::event(event, lang::self(this), lang::Dynamic(value), params);
}
