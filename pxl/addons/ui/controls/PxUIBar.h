#pragma once

#include "lang/Dynamic.h"
#include "pxl/addons/ui/interfaces/IHasParams.h"
#include "pxl/addons/ui/interfaces/IPxUIWidget.h"
#include "pxl/addons/ui/interfaces/IResizable.h"
#include "pxl/ui/PxBar.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The layout toolkit's value bar: a PxBar whose look is a style record and
// whose pictures are rebuilt from it at every resize or new style.
//
// Style fields (absent and null alike): "filledColor" asks for a solid bar
// (default 0xFFFF0000), "emptyColor" (0xFF000000), "borderColor" turns a
// border on (0xFF000000); "filledColors" asks for a gradient bar with
// "emptyColors" ([0xFF000000]), "chunkSize" (1) and "gradRotation" (180);
// a "filledImgSrc" that is not the empty text asks for an image bar with
// "emptyImgSrc" (an image source that is the empty text, or names no
// image, shows its part in the background colour: emptyColor and
// filledColor). Kinds are built in that order, so the last one asked for
// wins. Colour lists of other element types are read as integers.
class PxUIBar : public PxBar, public IPxUIWidget, public IResizable, public IHasParams {
    LANG_CLASS(PxUIBar, PxBar)
    PXUI_WIDGET_ACCESSORS

public:
    // Write through set_style. A null style reads as a record without
    // fields.
    lang::Dynamic style;

    lang::Dynamic set_style(const lang::Dynamic& value);
    // Size to width x height (whole pixels for the pictures), pictures
    // rebuilt from the style, value and range applied again.
    void resize(double width, double height) override;

protected:
    PxUIBar() = default;
    void init(double x = 0, double y = 0, std::optional<PxBarFillDirection> direction = std::nullopt,
              std::int32_t width = 100, std::int32_t height = 10, const lang::Dynamic& parent = lang::Dynamic(),
              const std::optional<std::string>& variable = std::string(), double min = 0, double max = 100,
              bool showBorder = false);
};
