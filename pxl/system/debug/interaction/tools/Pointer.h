#pragma once

#include "pxl/system/debug/interaction/tools/Tool.h"

class PxRect;

// The pointer tool ("Pointer"): a crosshair button and cursor; while a
// selection is being made it draws the selection rectangle in dark red.
// Nothing here starts a selection: a host that selects by pointer sets
// `_selectionHappening` and `_selectionArea`.
class Pointer : public Tool {
    LANG_CLASS(Pointer, Tool)

public:
    bool _selectionHappening = false;
    // The rectangle being selected, world coordinates; pooled, given back by destroy.
    std::shared_ptr<PxRect> _selectionArea;

    std::shared_ptr<Tool> init(const std::shared_ptr<Interaction>& brain) override;
    // The selection rectangle (when one is being made) on the window's
    // debug canvas, copied into the camera's picture in blit mode.
    void draw() override;
    void destroy() override;

protected:
    Pointer() = default;
    void init();
};
