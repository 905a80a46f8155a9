#pragma once

#include "pxl/system/debug/DebuggerGraphic.h"

// The pointer tool's button icon and cursor: 11 x 11, a one-pixel white
// crosshair through the centre row and column.
class GraphicCursorCross : public DebuggerGraphic {
    LANG_CLASS(GraphicCursorCross, DebuggerGraphic)

public:
    static constexpr const char* RESOURCE = "pxl/images/debug/cursor_cross.png";

protected:
    GraphicCursorCross() = default;
    // The picture at its own size, whatever size is asked for.
    void init(int width = 0, int height = 0);
};
