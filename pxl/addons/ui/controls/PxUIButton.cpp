/*
 * Puts a text label on a skinnable button and restyles that label as the button changes state.
 * init makes the label before it sizes the skin. Each state handler lets the base class act first
 * and then calls applyStyle, which picks the plain or the toggled style. The label code goes
 * through get_label, so a missing label is skipped quietly.
 */
#include "pxl/addons/ui/controls/PxUIButton.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/text/TextField.h"
#include "pxl/addons/ui/layout/BorderDef.h"
#include "pxl/addons/ui/layout/ButtonLabelStyle.h"
#include "pxl/addons/ui/layout/FontDef.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/system/PxAssets.h"
#include "pxl/text/PxTextAlign.h"

#include <utility>

LANG_DEFINE_CLASS(PxUIButton, "pxl.addons.ui.PxUIButton", nullptr)

void PxUIButton::init(double x_, double y_, const std::optional<std::string>& text, lang::Func<void()> onClick,
                      bool loadDefault, bool blank, PxColor color_) {
    up_style = over_style = down_style = nullptr;
    up_toggle_style = over_toggle_style = down_toggle_style = nullptr;
    Super::init(x_, y_, std::move(onClick));
    set_color(color_);
    // Tests only whether a text was given: an empty string still makes a label. PxUICheckBox needs
    // this, as it fills in its text later through get_label.
    if (text) {
        auto made = lang::make<PxUIText>(0.0, 0.0, 80.0, text, 8);
        set_label(made);
        made->setFormat(std::nullopt, 8, PxColor(0x333333), std::string("center"));
    }
    // Has to come before the sizing below, where doResize is handed this flag.
    if (blank) _no_graphic = true;
    if (loadDefault)
        resize(get_width(), get_height());
    else
        doResize(get_width(), get_height(), _no_graphic);
}

std::shared_ptr<PxUIText> PxUIButton::setLabelFormat(const std::optional<std::string>& font, std::int32_t size,
                                                     PxColor color_, const std::optional<std::string>& alignment,
                                                     std::optional<PxTextBorderStyle> borderStyle,
                                                     PxColor borderColor, bool embeddedFont) {
    auto text = get_label();
    if (!text) return nullptr;
    text->setFormat(font, size, color_, alignment, borderStyle, borderColor, embeddedFont);
    return text;
}

// A label of another text class counts as none here; resetHelpers still sets the width of such a
// label, since it works on the label field directly.
std::shared_ptr<PxUIText> PxUIButton::get_label() const { return std::dynamic_pointer_cast<PxUIText>(label); }

std::shared_ptr<PxText> PxUIButton::getLabel() { return get_label(); }

void PxUIButton::loadDefaultGraphic() {}

void PxUIButton::resetHelpers() {
    Super::resetHelpers();
    if (!label) return;
    const std::int32_t w = lang::Std::toInt(width);
    label->frameWidth = w;
    label->set_width(w);
    if (auto text = get_label()) {
        text->set_fieldWidth(text->get_width());
        // Writes the same size back: the value does not change, the call is there to have the text
        // rendered at the new field width.
        text->set_size(text->get_size());
    }
}

void PxUIButton::applyStyle(const std::shared_ptr<ButtonLabelStyle>& plain,
                            const std::shared_ptr<ButtonLabelStyle>& ifToggled) {
    auto text = get_label();
    if (!text) return;
    const auto& style = toggled ? ifToggled : plain;
    // With only up_style set, a toggled button stops here and the label keeps the look that the
    // previous state gave it.
    if (!style) return;
    // A style without a colour sets colour 0, while a style without a border leaves the present
    // border alone.
    text->set_color(style->color.value_or(PxColor(0)));
    if (const auto& border = style->border) {
        text->set_borderStyle(border->style);
        text->set_borderColor(border->color);
        text->set_borderSize(border->size);
        text->set_borderQuality(border->quality);
    }
}

void PxUIButton::onUpHandler() {
    Super::onUpHandler();
    applyStyle(up_style, up_toggle_style);
}

void PxUIButton::onDownHandler() {
    Super::onDownHandler();
    applyStyle(down_style, down_toggle_style);
}

void PxUIButton::onOverHandler() {
    Super::onOverHandler();
    applyStyle(over_style, over_toggle_style);
}

void PxUIButton::onOutHandler() {
    Super::onOutHandler();
    // There is no style of its own for leaving the button; the label goes back to the up look.
    applyStyle(up_style, up_toggle_style);
}

void PxUIButton::copyStyle(const std::shared_ptr<PxUITypedButton>& other) {
    Super::copyStyle(other);
    auto button = std::dynamic_pointer_cast<PxUIButton>(other);
    if (!button) return;
    // The pointers are copied, not the styles, so both buttons share them afterwards. Unset styles
    // are copied too and clear the ones held here.
    up_style = button->up_style;
    over_style = button->over_style;
    down_style = button->down_style;
    up_toggle_style = button->up_toggle_style;
    over_toggle_style = button->over_toggle_style;
    down_toggle_style = button->down_toggle_style;
    auto theirs = button->get_label();
    auto mine = get_label();
    if (!theirs || !mine) return;
    // Any font whose name does not contain the default one travels in a FontDef. The default font
    // takes the path below, where a null font stands for it.
    if (theirs->get_font().find(PxAssets::FONT_DEFAULT) == std::string::npos) {
        FontDef::copyFromPxText(theirs)->applyPx(mine);
        return;
    }
    // Without a text field the label's stored default format is read instead. A size missing from
    // the format becomes 0, a missing colour opaque white.
    const platform::TextFormat format =
        theirs->textField ? theirs->textField->defaultTextFormat() : theirs->_defaultFormat;
    mine->setFormat(std::nullopt, lang::Std::toInt(format.size.value_or(0)),
                    format.color ? PxColor(*format.color) : PxColor(0xFFFFFFFFu),
                    PxTextAlign::fromDisplayKit(format.align), theirs->borderStyle, theirs->borderColor, true);
}
