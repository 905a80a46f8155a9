#pragma once

#include "pxl/system/debug/DebuggerGraphic.h"

// The transform tool's cursor: 11 x 11, a white crosshair through the centre.
class GraphicTransformCursorDefault : public DebuggerGraphic {
    LANG_CLASS(GraphicTransformCursorDefault, DebuggerGraphic)

public:
    static constexpr const char* RESOURCE = "pxl/images/debug/transform_cursor_default.png";

protected:
    GraphicTransformCursorDefault() = default;
    // The picture at its own size, whatever size is asked for.
    void init(int width = 0, int height = 0);
};
