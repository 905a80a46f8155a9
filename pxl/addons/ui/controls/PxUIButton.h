#pragma once

#include "lang/Function.h"
#include "pxl/addons/ui/controls/PxUITypedButton.h"
#include "pxl/addons/ui/interfaces/ILabeled.h"
#include "pxl/text/PxTextBorderStyle.h"
#include "pxl/util/PxColor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ButtonLabelStyle;
class PxText;
class PxUIText;

// The toolkit's text button: a skinnable button with a layout text as its
// label (centred, size 8, colour 0x333333), kept exactly as wide as the
// button whenever the skin is (re)loaded. A label style per state (and per
// toggled state) recolours the label and changes its border after each
// state change; an unset style changes nothing, with no fallback between
// the toggled and the plain ones.
class PxUIButton : public PxUITypedButton, public ILabeled {
    LANG_CLASS(PxUIButton, PxUITypedButton)

public:
    // Shared with whoever assigned them; only colour and border are used.
    std::shared_ptr<ButtonLabelStyle> up_style;
    std::shared_ptr<ButtonLabelStyle> over_style;
    std::shared_ptr<ButtonLabelStyle> down_style;
    std::shared_ptr<ButtonLabelStyle> up_toggle_style;
    std::shared_ptr<ButtonLabelStyle> over_toggle_style;
    std::shared_ptr<ButtonLabelStyle> down_toggle_style;

    // The label's setFormat with these values; returns the label, or null
    // (changing nothing) without one. A null font is the default font.
    std::shared_ptr<PxUIText> setLabelFormat(const std::optional<std::string>& font = std::nullopt,
                                             std::int32_t size = 8, PxColor color = PxColor(0xFFFFFFFFu),
                                             const std::optional<std::string>& alignment = std::nullopt,
                                             std::optional<PxTextBorderStyle> borderStyle = std::nullopt,
                                             PxColor borderColor = PxColor(0), bool embeddedFont = true);
    // The label as a layout text; null without one.
    std::shared_ptr<PxUIText> get_label() const;
    std::shared_ptr<PxText> getLabel() override;
    // The typed button's copy; from another text button also its styles and
    // its label's font, size, colour, alignment and border (a label missing
    // on either side is skipped).
    void copyStyle(const std::shared_ptr<PxUITypedButton>& other) override;
    // The sprite's reset, then the label takes the button's whole width as
    // its width and field width and is rendered again.
    void resetHelpers() override;
    // Loads nothing: a text button's skin comes from resize.
    void loadDefaultGraphic() override;
    void onUpHandler() override;
    void onDownHandler() override;
    void onOverHandler() override;
    void onOutHandler() override;

protected:
    PxUIButton() = default;
    // (x, y, label text (none: no label), click callback, load the default
    // skin, blank (a transparent skin), tint of the skin).
    void init(double x = 0, double y = 0, const std::optional<std::string>& text = std::nullopt,
              lang::Func<void()> onClick = nullptr, bool loadDefault = true, bool blank = false,
              PxColor color = PxColor(0xFFFFFFFFu));

private:
    void applyStyle(const std::shared_ptr<ButtonLabelStyle>& plain, const std::shared_ptr<ButtonLabelStyle>& ifToggled);
};
