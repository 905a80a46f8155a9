#pragma once

#include "pxl/PxSprite.h"
#include "pxl/addons/ui/interfaces/IPxUIWidget.h"
#include "pxl/addons/ui/interfaces/IResizable.h"

// An invisible sized rectangle: one transparent pixel whose hit box is the
// region. The layout engine makes one named "screen" for every top-level
// layout, which size and position expressions measure against.
class PxUIRegion : public PxSprite, public IPxUIWidget, public IResizable {
    LANG_CLASS(PxUIRegion, PxSprite)
    PXUI_WIDGET_ACCESSORS

public:
    // Sets the size as given (no lower limit).
    void resize(double width, double height) override;

protected:
    PxUIRegion() = default;
    // A region smaller than 1 by 1 is made 1 by 1.
    void init(double x = 0, double y = 0, double width = 16, double height = 16);
};
