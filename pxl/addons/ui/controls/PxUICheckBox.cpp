/*
 * Builds a check box from a box picture, a mark picture and a text button that takes the clicks. A
 * click runs _clickCheck, which flips the state through set_checked, then calls the callback and
 * broadcasts an event. The two anchor methods line the label up with the box and run again
 * whenever textX or textY is set. A new text only marks the check box dirty; the next update draws
 * the label and fits the button's width to it.
 */
#include "pxl/addons/ui/controls/PxUICheckBox.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/text/TextField.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/math/PxPoint.h"
#include "pxl/ui/PxButtonEvent.h"

#include <utility>

LANG_DEFINE_CLASS(PxUICheckBox, "pxl.addons.ui.PxUICheckBox", [](lang::ClassInfo& c) {
    c.property("checked", &PxUICheckBox::checked, &PxUICheckBox::set_checked);
    c.property("textX", &PxUICheckBox::textX, &PxUICheckBox::set_textX);
    c.property("textY", &PxUICheckBox::textY, &PxUICheckBox::set_textY);
    // A plain field without a setter: a new value takes effect only when the label is next
    // anchored or the button's width is next computed.
    c.field("box_space", &PxUICheckBox::box_space);
})

namespace {

// A given sprite, else a new sprite showing the asset (or the default).
std::shared_ptr<PxSprite> pictureOf(const lang::Dynamic& given, const char* fallback, bool animated) {
    // A sprite passed in is used itself, not copied, and destroy() later destroys it along with
    // the check box. Other instances go on to loadGraphic.
    if (given.isInstance())
        if (auto sprite = std::dynamic_pointer_cast<PxSprite>(given.asInstance())) return sprite;
    auto sprite = lang::make<PxSprite>();
    sprite->loadGraphic(given.isNull() ? lang::Dynamic(fallback) : given, animated);
    return sprite;
}

}  // namespace

void PxUICheckBox::init(double x_, double y_, const lang::Dynamic& boxAsset, const lang::Dynamic& markAsset,
                        const std::optional<std::string>& text, std::int32_t labelWidth,
                        const std::shared_ptr<lang::Array>& params_, lang::Func<void()> callback_) {
    checked = false;
    box_space = 2;
    textX = textY = 0;
    checkbox_dirty = false;
    skipButtonUpdate = false;
    Super::init(0, 0);
    callback = std::move(callback_);
    set_params(params_);

    box = pictureOf(boxAsset, BOX, true);

    auto click = lang::Func<void()>::method(lang::self(this), &PxUICheckBox::_clickCheck);
    // A missing text becomes an empty one, so that the button gets a label in any case and
    // set_text has something to write to.
    button = lang::make<PxUIButton>(0.0, 0.0, std::optional<std::string>(text.value_or("")), click);
    if (auto label = button->get_label()) {
        label->setFormat(std::nullopt, 8, PxColor(0xFFFFFF), std::string("left"), PxTextBorderStyle::OUTLINE);
        label->set_fieldWidth(labelWidth);
    }
    const PxColor white(0xFFFFFF);
    button->up_color = button->down_color = button->over_color = white;
    button->up_toggle_color = button->down_toggle_color = button->over_toggle_color = white;
    auto blank = std::make_shared<std::vector<lang::Dynamic>>(
        std::vector<lang::Dynamic>{lang::Dynamic(""), lang::Dynamic(""), lang::Dynamic("")});
    // The button covers box, gap and label, so that a click on the box counts too: a box 16 wide,
    // a gap of 2 and a labelWidth of 100 make it 118 wide.
    button->loadGraphicSlice9(blank, lang::Std::toInt(box->get_width() + box_space + labelWidth),
                              lang::Std::toInt(box->get_height()));
    if (button->onUp) button->onUp->callback = click;

    mark = pictureOf(markAsset, MARK, false);

    add(box);
    add(mark);
    add(button);
    anchorLabelX();
    anchorLabelY();
    set_checked(false);
    button->setAllLabelOffsets(0, 0);
    set_x(x_);
    set_y(y_);
    // Both values are 0 already; the calls anchor the label once more, after the label offsets
    // were reset and the group was moved.
    set_textX(0);
    set_textY(0);
}

// Shows or hides the mark but calls no callback and sends no event, so code can set the state
// without setting off a click's effects.
bool PxUICheckBox::set_checked(bool value) {
    if (mark) mark->set_visible(value);
    checked = value;
    return checked;
}

std::string PxUICheckBox::set_text(const std::string& value) {
    if (button)
        if (auto label = button->get_label()) label->set_text(value);
    checkbox_dirty = true;
    return value;
}

double PxUICheckBox::set_textX(double value) {
    textX = value;
    anchorLabelX();
    return textX;
}

double PxUICheckBox::set_textY(double value) {
    textY = value;
    anchorLabelY();
    return textY;
}

bool PxUICheckBox::set_skipButtonUpdate(bool value) {
    skipButtonUpdate = value;
    if (button) button->set_skipButtonUpdate(value);
    return skipButtonUpdate;
}

std::shared_ptr<lang::Array> PxUICheckBox::set_params(std::shared_ptr<lang::Array> value) {
    // Works on a copy so that the caller's array does not receive the extra entry. Two parameters
    // become three, and null becomes a list of one.
    auto copy = value ? std::make_shared<lang::Array>(*value) : std::make_shared<lang::Array>();
    copy->push_back(lang::Dynamic::object({{"name", lang::Dynamic("checked")}, {"value", lang::Dynamic(false)}}));
    params = copy;
    return params;
}

std::shared_ptr<PxText> PxUICheckBox::getLabel() { return button ? button->getLabel() : nullptr; }

void PxUICheckBox::anchorLabelX() {
    if (!button || !box) return;
    // The button starts at the box's left edge, so the label is pushed past the box by a negative
    // offset: box 16, gap 2 and textX 5 give -23.
    if (auto label = button->label; label && label->offset)
        label->offset.set_x(-(box->get_width() + box_space + textX));
}

void PxUICheckBox::anchorLabelY() {
    if (!button || !box) return;
    // Moves the whole button, not just the label. A box at y 10 and 16 high with a button 20 high
    // gives 10 + (16 - 20) * 0.5 = 8, plus textY.
    button->set_y(box->y + (box->get_height() - button->get_height()) * 0.5 + textY);
}

bool PxUICheckBox::set_visible(bool value) {
    // Sets the group's own flag without going through Super, so the mark's visible flag, which
    // stands for checked, is left alone.
    visible = value;
    return visible;
}

PxColor PxUICheckBox::set_color(PxColor value) {
    if (button)
        if (auto label = button->get_label()) label->set_color(value);
    return Super::set_color(value);
}

void PxUICheckBox::_clickCheck() {
    // set_visible does not touch the button, so a click that reaches it while the check box is
    // hidden is dropped here.
    if (!visible) return;
    set_checked(!checked);
    // Runs after the flip, so the callback reads the new state. If it changes checked again, the
    // event below carries that later value.
    if (callback) callback();
    if (broadcastToPxUI) PxUI::event("click_check_box", lang::self(this), lang::Dynamic(checked), params);
}

void PxUICheckBox::update(double elapsed) {
    Super::update(elapsed);
    if (!checkbox_dirty) return;
    if (button && box) {
        if (auto label = button->get_label()) {
            // Must come before the measuring below, so that textWidth belongs to the new text.
            label->drawFrame();
            anchorLabelX();
            anchorLabelY();
            const double textWidth = label->textField ? label->textField->textWidth() : 0;
            button->set_width(textWidth + box_space + box->frameWidth);
        }
    }
    // Cleared even when there was no label to measure, so the work is not tried again until the
    // next set_text.
    checkbox_dirty = false;
}

void PxUICheckBox::destroy() {
    Super::destroy();
    // Each pointer is nulled after its part is destroyed, so a second call skips the parts and the
    // setters that test for null do nothing to them.
    for (auto* part : {&mark, &box}) {
        if (*part) (*part)->destroy();
        *part = nullptr;
    }
    if (button) button->destroy();
    button = nullptr;
}
