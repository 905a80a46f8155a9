#pragma once

#include "pxl/ui/PxTypedButton.h"

#include <memory>
#include <optional>
#include <string>

class PxText;

// The ready-made text button: a typed button whose label is a text, made
// from the constructor's text (centred, size 8, colour 0x333333) and kept
// as wide as the button's frames.
class PxButton : public PxTypedButton {
    LANG_CLASS(PxButton, PxTypedButton)

public:
    // The label as a text; null without one (or when another sprite was made
    // the label).
    std::shared_ptr<PxText> get_label() const;

    // The sprite's reset after a change of frames, then the label's width
    // follows the button's.
    void resetHelpers() override;

protected:
    PxButton() = default;
    void init(double x = 0, double y = 0, const std::optional<std::string>& text = std::nullopt,
              lang::Func<void()> onClick = nullptr);
};
