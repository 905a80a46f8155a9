#pragma once

#include "pxl/system/debug/DebuggerGraphic.h"

// The transform tool's cursor for scaling both ways: 10 x 10, a white double
// arrow from top left to bottom right.
class GraphicTransformCursorScaleXY : public DebuggerGraphic {
    LANG_CLASS(GraphicTransformCursorScaleXY, DebuggerGraphic)

public:
    static constexpr const char* RESOURCE = "pxl/images/debug/transform_cursor_scale_xy.png";

protected:
    GraphicTransformCursorScaleXY() = default;
    // The picture at its own size, whatever size is asked for.
    void init(int width = 0, int height = 0);
};
