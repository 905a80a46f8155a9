#pragma once

#include "lang/Function.h"
#include "pxl/addons/ui/controls/PxUITypedButton.h"

#include <memory>

class PxSprite;

// A skinnable button whose label is a picture: any sprite, or a sprite
// group whose members form one icon (centred on one another). Every state
// change tints the picture white again.
class PxUISpriteButton : public PxUITypedButton {
    LANG_CLASS(PxUISpriteButton, PxUITypedButton)

public:
    // The button's resize, then the label centred again.
    void resize(double width, double height) override;
    // A sprite-group label first has its members centred on one another in
    // a box as large as the largest of them, with its top-left corner at
    // (0, 0); then the button's centring.
    void autoCenterLabel() override;

protected:
    PxUISpriteButton() = default;
    void init(double x = 0, double y = 0, const std::shared_ptr<PxSprite>& label = nullptr,
              lang::Func<void()> onClick = nullptr);
};
