#pragma once

#include "pxl/addons/ui/layout/PxUIGroup.h"
#include "pxl/addons/ui/interfaces/IHasParams.h"
#include "pxl/addons/ui/interfaces/IPxUIClickable.h"

#include <cstdint>
#include <memory>
#include <string>

class PxText;
class PxUITypedButton;

// A number field with a plus and a minus button. `value` stays within
// min..max (the upper bound wins when min > max) and is shown rounded to
// `decimals` places, halves up ("%.15g" form; optionally times 100 with a
// "%"); the stored value itself is never rounded. A button release steps it
// by `stepSize` and reports "click_numeric_stepper" then
// "change_numeric_stepper"; an accepted edit of the text field reports
// "edit_numeric_stepper" then "change_numeric_stepper" (data: the value;
// params: the stepper's; only while `broadcastToPxUI` is true). The
// stepper silences its own buttons and field. Setters send nothing.
//
// Not-a-number is never taken as the value: set_value and set_min/set_max
// keep what they had, and a text that reads as no number (a lone "-",
// letters) is left for the user to finish, rewritten on Enter.
class PxUINumericStepper : public PxUIGroup, public IPxUIClickable, public IHasParams {
    LANG_CLASS(PxUINumericStepper, PxUIGroup)

public:
    static constexpr std::int32_t STACK_VERTICAL = 0;
    static constexpr std::int32_t STACK_HORIZONTAL = 1;

    std::shared_ptr<PxUITypedButton> button_plus;
    std::shared_ptr<PxUITypedButton> button_minus;
    // Normally a PxUIInputText (editable); any text only shows the value.
    std::shared_ptr<PxText> text_field;
    double stepSize = 1;
    // Never negative; write through set_decimals.
    std::int32_t decimals = 0;
    // Write through set_min, set_max, set_value.
    double min = -999;
    double max = 999;
    double value = 0;
    // STACK_VERTICAL or STACK_HORIZONTAL; write through set_stack.
    std::int32_t stack = STACK_HORIZONTAL;
    // Write through set_isPercent.
    bool isPercent = false;
    // Write through set_skipButtonUpdate.
    bool skipButtonUpdate = false;

    // Clamps into min..max and shows the value.
    double set_value(double v);
    // The bound; the value follows it when it lies outside.
    double set_min(double v);
    double set_max(double v);
    // A negative count becomes 0.
    std::int32_t set_decimals(std::int32_t n);
    bool set_isPercent(bool b);
    // Lays the buttons out beside the field (horizontal: plus then minus,
    // squares one pixel higher than the field plus one; vertical: plus above
    // minus, half its height); any other value is stored only.
    std::int32_t set_stack(std::int32_t s);
    bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    // Passed on to both buttons (not the field).
    bool set_skipButtonUpdate(bool value) override;
    // Tints the buttons and colours the field's background (or the text of
    // a plain text field); the members are not tinted as a group's are.
    PxColor set_color(PxColor c) override;
    // What the field shows for `v`.
    std::string displayText(double v) const;

    void _onPlus();
    void _onMinus();
    // The field's callback: reads the text as the value (empty: min; one
    // trailing "." or no number: not yet).
    void _onInputTextEvent(const std::string& text, const std::string& action);
    void _doCallback(const std::string& event);

protected:
    PxUINumericStepper() = default;
    void init(double x = 0, double y = 0, double stepSize = 1, double defaultValue = 0, double min = -999,
              double max = 999, std::int32_t decimals = 0, std::int32_t stack = STACK_HORIZONTAL,
              const std::shared_ptr<PxText>& textField = nullptr,
              const std::shared_ptr<PxUITypedButton>& buttonPlus = nullptr,
              const std::shared_ptr<PxUITypedButton>& buttonMinus = nullptr, bool isPercent = false);

private:
    std::shared_ptr<PxUITypedButton> makeButton(const char* mark, std::int32_t size);
    void step(double by);
};
