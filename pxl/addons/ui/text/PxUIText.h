#pragma once

#include "pxl/addons/ui/interfaces/IHasParams.h"
#include "pxl/addons/ui/interfaces/IPxUIWidget.h"
#include "pxl/addons/ui/interfaces/IResizable.h"
#include "pxl/text/PxText.h"

#include <cstdint>
#include <optional>
#include <string>

// The toolkit's text widget: a PxText that a layout can name, give
// parameters and resize. A resize takes the new box and steps the font size
// one point at a time until the rendered text fits the new height.
class PxUIText : public PxText, public IPxUIWidget, public IResizable, public IHasParams {
    LANG_CLASS(PxUIText, PxText)
    PXUI_WIDGET_ACCESSORS

public:
    // The largest number of one-point steps one resize makes.
    static constexpr std::int32_t MAX_FIT_STEPS = 999;

    // Lower bound of the height a resize applies.
    double minimumHeight = 1;

    // Takes the box width x max(height, minimumHeight) and fits the font:
    // growing stops at the first size whose picture reaches the height (or
    // one below a size that would wrap onto another line), shrinking at the
    // first size whose picture fits. A text that cannot be made to fit
    // before the size would drop below 1 (or within MAX_FIT_STEPS) keeps
    // its size, as does a text that measures 0 high, whose picture no size
    // changes. The height then follows the picture when its size changed.
    void resize(double width, double height) override;

protected:
    PxUIText() = default;
    void init(double x = 0, double y = 0, double fieldWidth = 0, const std::optional<std::string>& text = std::nullopt,
              std::int32_t size = 8, bool embeddedFont = true);

private:
    void rerender();
    double pictureHeight() const;
};
