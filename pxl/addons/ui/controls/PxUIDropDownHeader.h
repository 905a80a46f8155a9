#pragma once

#include "pxl/addons/ui/layout/PxUIGroup.h"

#include <memory>

class PxSprite;
class PxUISpriteButton;
class PxUIText;

// The closed face of a drop-down menu: a background (its size sets the
// menu's), the selected entry's text, and a button with an arrow mark
// whose hit area covers the whole header while its picture stays at the
// right end. Drawn background, button, text.
class PxUIDropDownHeader : public PxUIGroup {
    LANG_CLASS(PxUIDropDownHeader, PxUIGroup)

public:
    std::shared_ptr<PxSprite> background;
    std::shared_ptr<PxUIText> text;
    std::shared_ptr<PxUISpriteButton> button;

    // Destroys the members, then the parts. A second call does nothing more.
    void destroy() override;

protected:
    PxUIDropDownHeader() = default;
    // (width, background (none: a 20-pixel-high box panel), text (none: an
    // empty text as wide as the background), button (none: an arrow
    // button)).
    void init(double width = 120, const std::shared_ptr<PxSprite>& background = nullptr,
              const std::shared_ptr<PxUIText>& text = nullptr, const std::shared_ptr<PxUISpriteButton>& button = nullptr);
};
