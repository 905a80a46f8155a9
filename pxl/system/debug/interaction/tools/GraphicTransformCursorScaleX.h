#pragma once

#include "pxl/system/debug/DebuggerGraphic.h"

// The transform tool's cursor for scaling across: 10 x 10, a white
// horizontal double arrow.
class GraphicTransformCursorScaleX : public DebuggerGraphic {
    LANG_CLASS(GraphicTransformCursorScaleX, DebuggerGraphic)

public:
    static constexpr const char* RESOURCE = "pxl/images/debug/transform_cursor_scale_x.png";

protected:
    GraphicTransformCursorScaleX() = default;
    // The picture at its own size, whatever size is asked for.
    void init(int width = 0, int height = 0);
};
