/*
 * Adds a tint for the whole check box to the label style it inherits. The tint goes on first since
 * it also colours the label, so that the label style's own colour wins; without a button the label
 * step does nothing.
 */
#include "pxl/addons/ui/layout/CheckStyle.h"

#include "lang/ClassInfo.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/controls/PxUICheckBox.h"
#include "pxl/addons/ui/text/PxUIText.h"

LANG_DEFINE_CLASS(CheckStyle, "pxl.addons.ui.CheckStyle", nullptr)

void CheckStyle::init(std::optional<PxColor> checkColor_, const std::shared_ptr<FontDef>& font_,
                      const std::optional<std::string>& align_, std::optional<PxColor> color_,
                      const std::shared_ptr<BorderDef>& border_) {
    Super::init(font_, align_, color_, border_);
    checkColor = checkColor_;
}

void CheckStyle::applyToCheck(const std::shared_ptr<PxUICheckBox>& check) const {
    if (!check) return;
    if (checkColor) check->set_color(*checkColor);
    apply(check->button ? check->button->getLabel() : nullptr);
}
