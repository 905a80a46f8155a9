#pragma once

#include "pxl/system/debug/DebuggerGraphic.h"

// The transform tool's cursor for scaling up and down: 10 x 10, a white
// vertical double arrow.
class GraphicTransformCursorScaleY : public DebuggerGraphic {
    LANG_CLASS(GraphicTransformCursorScaleY, DebuggerGraphic)

public:
    static constexpr const char* RESOURCE = "pxl/images/debug/transform_cursor_scale_y.png";

protected:
    GraphicTransformCursorScaleY() = default;
    // The picture at its own size, whatever size is asked for.
    void init(int width = 0, int height = 0);
};
