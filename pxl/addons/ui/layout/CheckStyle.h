#pragma once

#include "pxl/addons/ui/layout/ButtonLabelStyle.h"

#include <memory>
#include <optional>
#include <string>

class PxUICheckBox;

// The look of a check box (a radio of a radio group): a label style and
// the colour of the whole check box.
class CheckStyle : public ButtonLabelStyle {
    LANG_CLASS(CheckStyle, ButtonLabelStyle)

public:
    // When set, tints box, mark and button and colours the label.
    std::optional<PxColor> checkColor;

    // The check colour (when set) on the whole check box, then the label
    // style on the label of its button.
    void applyToCheck(const std::shared_ptr<PxUICheckBox>& check) const;

protected:
    CheckStyle() = default;
    void init(std::optional<PxColor> checkColor = std::nullopt, const std::shared_ptr<FontDef>& font = nullptr,
              const std::optional<std::string>& align = std::nullopt, std::optional<PxColor> color = std::nullopt,
              const std::shared_ptr<BorderDef>& border = nullptr);
};
